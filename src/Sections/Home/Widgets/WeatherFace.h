#pragma once

#include "Kit/RollingText.h"
#include "Motion/Animated.h"
#include "Services/Weather.h"

#include <QWidget>

#include <optional>

class Config;
class QLineEdit;
class TextButton;

// One face of the weather widget, filling it: the weather itself, the waiting face (loading, or
// failed with a retry button), or the city entry with its field. The widget swaps faces with
// the shared focus transition. Within the weather face a new result comes in along the curve
// it was published with: the temperature rolls to its new number, and the symbol and the lines
// that changed cross-fade from the old result.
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
    // Follows the service: the retry button shows only after a failure, the weather face takes
    // a new result.
    void follow();
    // The weather face's temperature as drawn, and how far the cross-fade from the previous
    // result has come (1 at rest).
    const RollingText& temperature() const { return temperature_; }
    double blend() const { return blend_.value(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void paintWeather(QPainter& painter);
    void paintWaiting(QPainter& painter);
    void paintEntry(QPainter& painter);
    // Takes the service's result into the weather face, rolling and fading when a curve is set.
    void take(const Weather::Now& now);

    Kind kind_;
    Weather& weather_;
    Config& config_;
    QLineEdit* field_ = nullptr;
    TextButton* retry_ = nullptr;
    // The result drawn, and the one it is fading from while `blend_` moves to 1.
    std::optional<Weather::Now> shown_;
    std::optional<Weather::Now> before_;
    Animated<double> blend_{this, 1.0};
    RollingText temperature_{this};
};
