#pragma once

#include "Platform/Linux/X11Reply.h"
#include "Platform/Scheduler.h"

#include <QHash>
#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QString>

#include <xcb/xcb.h>

#include <functional>
#include <memory>
#include <vector>

class QSocketNotifier;

// A connection to the X server of our own, beside Qt's, for the desktop-wide events Qt does
// not ask for. Events are read when the socket has data and handed to every listener on the
// main thread; nothing polls.
class X11Connection final : public QObject {
    Q_OBJECT
public:
    // The one connection; nullptr when the program does not run on an X display.
    static X11Connection* shared();
    ~X11Connection() override;

    xcb_connection_t* get() const { return connection_; }
    xcb_window_t root() const { return root_; }
    // A small unmapped window of ours that receives selection replies.
    xcb_window_t window() const { return window_; }
    int screenNumber() const { return screenNumber_; }

    // The first event number of XFixes (version 5 negotiated once); 0 when the server lacks it.
    quint8 fixesEvent();

    xcb_atom_t atom(const QString& name);
    QString atomName(xcb_atom_t atom);

    // Native pixels of the X server as Qt's logical coordinates.
    static QPointF logical(QPoint native);

    using Listener = std::function<void(const xcb_generic_event_t*)>;
    void listen(Listener listener) { listeners_.push_back(std::move(listener)); }
    // Called after each batch of events read together, so that a burst is answered once.
    void afterBatch(std::function<void()> hook) { batchHooks_.push_back(std::move(hook)); }
    // Sends what is buffered; events that arrived with a reply are delivered on the next turn.
    void settle();
    // Leaves the socket unread for `seconds`, so that what arrives meanwhile is read as one batch.
    void rest(double seconds);

private:
    X11Connection(xcb_connection_t* connection, int screenNumber);
    void drain();

    xcb_connection_t* connection_;
    int screenNumber_;
    xcb_window_t root_ = 0;
    xcb_window_t window_ = 0;
    QSocketNotifier* notifier_ = nullptr;
    QHash<QString, xcb_atom_t> atoms_;
    QHash<xcb_atom_t, QString> names_;
    std::vector<Listener> listeners_;
    std::vector<std::function<void()>> batchHooks_;
    bool drainQueued_ = false;
    Scheduler::Handle resting_;
    int fixesEvent_ = -1;
};
