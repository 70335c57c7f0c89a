#pragma once

#include "Platform/Scheduler.h"

#include <QObject>

#include <vector>

class QWidget;

// Drives the animations of one top-level window from a single timer. The timer exists only
// while at least one client still wants frames, and runs at the display rate unless every client
// asks for fewer frames; each frame steps every client, and a client whose step returns false is
// dropped.
class Ticker final : public QObject {
    Q_OBJECT
public:
    class Client {
    public:
        virtual ~Client() = default;
        // Moves to `now` (FrameClock seconds); returns whether more frames are wanted.
        virtual bool step(double now) = 0;
        // Jumps to the end at once.
        virtual void finish() = 0;
        // Seconds between the frames this client needs; 0 (or less than a display frame): every
        // display frame.
        virtual double pace() const { return 0; }
        // Whether its move from `from` to `to` (FrameClock seconds) shows, or ends there: by
        // default always.
        virtual bool shows(double from, double to) const
        {
            Q_UNUSED(from);
            Q_UNUSED(to);
            return true;
        }
    };

    // The ticker of `widget`'s top-level window, made on first use and owned by that window.
    static Ticker& of(QWidget* widget);
    // Finishes every running animation of every window at once.
    static void finishAll();

    ~Ticker() override;

    void add(Client* client);
    void remove(Client* client);
    bool running() const { return frames_.pending(); }
    // Frames come at most every `interval` seconds whatever the clients ask: a window that is
    // only ever shown in miniature needs fewer than the display's.
    void setLeastInterval(double interval) { least_ = interval; }
    // Leaves out a frame in which no client's move since the last frame shown would show: the
    // slow tail of a spring then steps in moves that show instead of creeping by fractions of a
    // pixel every display frame.
    void setLeavesOutUnseen(bool on) { leavesOutUnseen_ = on; }
    // Seconds between frames while running.
    double interval() const { return interval_; }

private:
    bool contains(const Client* client) const;
    explicit Ticker(QWidget* window);
    void frame();
    void finishClients();
    double frameInterval() const;
    // The slowest timer that still gives every client its frames.
    double wantedInterval(double display) const;
    void runFrames(double display);

    QWidget* window_;
    std::vector<Client*> clients_;
    Scheduler::Handle frames_;
    double display_ = 0;
    double interval_ = 0;
    double least_ = 0;
    bool leavesOutUnseen_ = false;
    // When the last frame that stepped the clients came.
    double shown_ = -1;
};
