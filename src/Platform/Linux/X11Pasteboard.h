#pragma once

#include "Platform/Pasteboard.h"

#include <QObject>

#include <xcb/xcb.h>

class X11Connection;

// The CLIPBOARD selection through Qt's clipboard, its changes counted from Qt's change signal
// (itself fed by XFixes), our own writes left out. The program behind each change is told from
// XFixes owner events on a connection of our own, at once: the owner window's client (its
// process through the X-Resource extension, then the desktop file the process was launched
// from), else the active window. Without XFixes the active window at the change stands for it.
class X11Pasteboard final : public QObject, public Pasteboard {
    Q_OBJECT
public:
    X11Pasteboard();

    quint64 changeCount() const override { return count_; }
    QString owner() const override { return owner_; }
    QStringList types() const override;
    QList<QUrl> files() const override;
    std::optional<QString> text() const override;
    QByteArray image() const override;

    void writeText(const QString& text) override;
    void writeFiles(const QList<QUrl>& files) override;
    void writeImage(const QByteArray& encoded) override;
    void clear() override;

    // The desktop-file id of process `pid`, from its launcher's record or its command name.
    static QString desktopIdOfProcess(qint64 pid);

private:
    void handle(const xcb_generic_event_t* event);
    void ownerChanged(xcb_window_t window);
    qint64 processOf(xcb_window_t window);

    X11Connection* x_ = nullptr;
    quint8 fixesEvent_ = 0;
    quint64 count_ = 0;
    QString owner_;
};
