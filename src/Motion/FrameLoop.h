#pragma once

#include "Motion/Ticker.h"

#include <QPointer>

class QWidget;

// Repaints a widget on every display frame while it is on screen, for drawings that move for
// as long as they are shown (a turning orb, a rocking bell, a sliding segment). The owner
// starts it when shown and stops it when hidden; while animations are off it never runs, so
// the drawing holds its first pose.
class FrameLoop final : private Ticker::Client {
public:
    explicit FrameLoop(QWidget* owner) : owner_(owner) {}
    ~FrameLoop() override { stop(); }
    FrameLoop(const FrameLoop&) = delete;
    FrameLoop& operator=(const FrameLoop&) = delete;

    // Time starts again at 0.
    void start();
    void stop();
    bool running() const { return running_; }
    // Seconds since start(); 0 when not running.
    double elapsed() const;

private:
    bool step(double now) override;
    void finish() override;

    QWidget* owner_;
    QPointer<Ticker> ticker_;
    bool running_ = false;
    double since_ = 0;
};
