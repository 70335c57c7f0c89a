#pragma once

#include "Sections/Home/Widgets/WeatherFace.h"

#include <QPointer>
#include <QWidget>

class Config;
class Weather;

// The Home row's weather, 178 × 112: the current weather of the chosen place, a waiting face
// while the first result of a typed city loads or after it failed, or a city field typed into
// the island when no city is set. A result, once there, stays on screen through later failures.
class WeatherWidget final : public QWidget {
    Q_OBJECT
public:
    WeatherWidget(Weather& weather, Config& config, QWidget* parent = nullptr);

    // Which face shows for a state: the weather whenever a result exists, else the waiting face
    // while a city is set (blank cities count as none), else the city entry.
    static WeatherFace::Kind faceFor(bool hasResult, const QString& city);
    WeatherFace* face() const { return face_; }
    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void follow();

    Weather& weather_;
    Config& config_;
    QPointer<WeatherFace> face_;
};
