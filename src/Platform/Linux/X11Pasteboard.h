#pragma once

#include "Platform/Linux/X11SelectionReader.h"
#include "Platform/Pasteboard.h"

#include <QObject>

#include <xcb/xcb.h>

#include <atomic>
#include <mutex>

class X11Connection;

// The CLIPBOARD selection. Its changes are told by XFixes owner events on a connection of our
// own, our own writes left out; the program behind each is told at once: the owner window's
// client (its process through the X-Resource extension, then the desktop file the process was
// launched from), else the active window. A server without XFixes tells no change. Readings, of
// it or of the PRIMARY selection, go through a reader of their own, one at a time; writes go through Qt's clipboard, which serves
// them to other programs from the main thread without waiting on them.
class X11Pasteboard final : public QObject, public Pasteboard {
    Q_OBJECT
public:
    X11Pasteboard();

    quint64 changeCount() const override { return count_; }
    QString owner() const override { return owner_; }
    Content read(const Reading& reading) override;

    void writeText(const QString& text) override;
    void writeFiles(const QList<QUrl>& files) override;
    void writeImage(const QByteArray& encoded, const QString& type) override;
    void clear() override;

    // The desktop-file id of process `pid`, from its launcher's record or its command name.
    static QString desktopIdOfProcess(qint64 pid);

private:
    void handle(const xcb_generic_event_t* event);
    void ownerChanged(xcb_window_t window);
    qint64 processOf(xcb_window_t window);
    void wrote();

    X11Connection* x_ = nullptr;
    quint8 fixesEvent_ = 0;
    std::atomic<quint64> count_ = 0;
    QString owner_;
    // The window Qt's clipboard owns the selection with, once it has written.
    xcb_window_t ours_ = 0;
    std::mutex reading_;
    X11SelectionReader reader_;
};
