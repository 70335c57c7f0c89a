#pragma once

#include <QWidget>

#include <functional>
#include <memory>

class RollingText;

// A time of day between a minus and a plus button, each moving it by a quarter hour.
class TimeStepper final : public QWidget {
    Q_OBJECT
public:
    TimeStepper(const QString& label, std::function<void(int)> change, QWidget* parent = nullptr);
    ~TimeStepper() override;

    int minutes() const { return minutes_; }
    // While shown, the time's changed digits roll over.
    void setMinutes(int minutes);
    // "9:05", "13:30": no leading zero on the hour.
    static QString text(int minutes);
    // The opacity the whole stepper draws with; it takes no clicks below full opacity.
    void setOpacity(double opacity);
    double opacity() const { return opacity_; }
    static constexpr int height = 36;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString label_;
    int minutes_ = 0;
    double opacity_ = 1;
    std::unique_ptr<RollingText> time_;
    QWidget* minus_;
    QWidget* plus_;
};
