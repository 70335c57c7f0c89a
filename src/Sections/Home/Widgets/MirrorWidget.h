#pragma once

#include "Motion/Animated.h"
#include "Motion/FrameLoop.h"
#include "Platform/CameraSource.h"

#include <QWidget>

class Camera;

// The Home row's camera mirror, 150 wide with a 104-high face: a button that turns the mirror
// on (asking for the camera where it is not allowed yet), then the live mirrored picture, which
// turns it off when clicked. The camera runs only while the mirror is on and the widget is on
// screen: hiding the widget turns the mirror off.
class MirrorWidget final : public QWidget {
    Q_OBJECT
public:
    explicit MirrorWidget(Camera& camera, QWidget* parent = nullptr);
    ~MirrorWidget() override;

    bool on() const { return on_; }
    QSize sizeHint() const override;
    // The turn-on button's text and its size for the camera's permission now.
    QString buttonText() const;
    // What the button says for a camera in `status`: the settings show the same where no camera
    // can be had.
    static QString buttonText(CameraSource::Permission status);
    double buttonTextSize() const;

    static constexpr double faceHeight = 104;
    static constexpr double corner = 16;
    static constexpr double blurRadius = 10;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void turnOn();
    void turnOff();
    void follow();
    QRectF face() const;
    void paintButton(QPainter& painter, double opacity);
    void paintPicture(QPainter& painter, double opacity);

    Camera& camera_;
    bool on_ = false;
    bool pressed_ = false;
    Animated<double> shown_{this, 0.0};
    Animated<double> hover_{this, 0.0};
    Animated<double> dip_{this, 1.0};
    Animated<double> sharp_{this, 0.0};
    FrameLoop spinner_{this};
};
