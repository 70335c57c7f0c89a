#pragma once

#include "Platform/Scheduler.h"

#include <QObject>

#include <vector>

class QWidget;

// Drives the animations of one top-level window from a single display-rate timer. The timer
// exists only while at least one client still wants frames; each frame steps every client, and
// a client whose step returns false is dropped.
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
    };

    // The ticker of `widget`'s top-level window, made on first use and owned by that window.
    static Ticker& of(QWidget* widget);
    // Finishes every running animation of every window at once.
    static void finishAll();

    ~Ticker() override;

    void add(Client* client);
    void remove(Client* client);
    bool running() const { return frames_.pending(); }

private:
    bool contains(const Client* client) const;
    explicit Ticker(QWidget* window);
    void frame();
    void finishClients();
    double frameInterval() const;

    QWidget* window_;
    std::vector<Client*> clients_;
    Scheduler::Handle frames_;
};
