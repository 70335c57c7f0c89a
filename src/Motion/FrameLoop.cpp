/*
 * Times a repaint loop from a stored start; the window's ticker calls step(), which only requests
 * a repaint.
 */
#include "Motion/FrameLoop.h"

#include "Motion/FrameClock.h"
#include "Motion/Motion.h"

#include <QWidget>

void FrameLoop::start()
{
    stop();
    since_ = FrameClock::now();
    if (Motion::animationsOff())
        return;
    running_ = true;
    ticker_ = &Ticker::of(owner_);
    ticker_->add(this);
}

void FrameLoop::stop()
{
    running_ = false;
    if (ticker_)
        ticker_->remove(this);
}

double FrameLoop::elapsed() const { return running_ ? FrameClock::now() - since_ : 0; }

bool FrameLoop::step(double)
{
    owner_->update();
    return running_;
}

void FrameLoop::finish()
{
    // elapsed() now gives 0, and the ticker has already emptied its list.
    running_ = false;
    owner_->update();
}
