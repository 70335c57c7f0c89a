#pragma once

#include "Motion/FrameLoop.h"

#include <QWidget>

// The small indeterminate progress bar of a notice still loading: a blue 22 × 5 segment sliding
// back and forth along a faint 58 × 5 track, 0.8 s each way, for as long as it is shown.
class LoadingBar final : public QWidget {
    Q_OBJECT
public:
    explicit LoadingBar(QWidget* parent = nullptr);

    static constexpr QSize size{58, 5};
    static constexpr double segment = 22;
    static constexpr double swing = 0.8;

    // How far the segment has moved right `elapsed` seconds after the bar was shown.
    static double offset(double elapsed);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    FrameLoop loop_{this};
};
