#pragma once

#include "Motion/FrameLoop.h"

#include <QImage>
#include <QWidget>

// The Siri activity's orb: a 16 × 16 disc of blue, violet, pink and teal round its centre,
// softly blurred, turning once every 2.4 s while it swells from 92 % to 108 %, over and over
// for as long as it is shown.
class SiriOrb final : public QWidget {
    Q_OBJECT
public:
    explicit SiriOrb(QWidget* parent = nullptr);

    static constexpr double side = 16;
    static constexpr double period = 2.4;

    // The turn in degrees and the scale `elapsed` seconds after the orb was shown.
    struct Pose {
        double angle;
        double scale;
    };
    static Pose pose(double elapsed);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    const QImage& disc(double ratio);

    FrameLoop loop_{this};
    QImage disc_;
};
