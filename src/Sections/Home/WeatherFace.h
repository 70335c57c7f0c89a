#pragma once

#include <QWidget>

class Config;
class QLineEdit;
class TextButton;
class Weather;

// One face of the weather widget, filling it: the weather itself, the waiting face (loading, or
// failed with a retry button), or the city entry with its field. The widget swaps faces with
// the shared focus transition.
class WeatherFace final : public QWidget {
    Q_OBJECT
public:
    enum class Kind { weather, waiting, entry };

    WeatherFace(Kind kind, Weather& weather, Config& config, QWidget* parent = nullptr);

    Kind kind() const { return kind_; }
    // The weather face's last line: "↑1°  ↓-5°".
    static QString rangeText(int high, int low);
    // The city field of the entry face, the retry button of the waiting face (else nullptr).
    QLineEdit* field() const { return field_; }
    TextButton* retry() const { return retry_; }
    // Follows the service: the retry button shows only after a failure.
    void follow();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void paintWeather(QPainter& painter);
    void paintWaiting(QPainter& painter);
    void paintEntry(QPainter& painter);

    Kind kind_;
    Weather& weather_;
    Config& config_;
    QLineEdit* field_ = nullptr;
    TextButton* retry_ = nullptr;
};
