#pragma once

#include "Platform/Installable.h"

#include <QObject>
#include <QRect>

#include <optional>

class QWidget;

// What the island windows need of the window system beyond Qt: showing on every desktop,
// whether a compositor blends translucent windows, the active window when it fills a screen,
// where a window takes the pointer, and handing the keyboard back to the window that lent it.
class WindowSystem : public QObject, public Installable<WindowSystem> {
    Q_OBJECT
public:
    using QObject::QObject;

    // Keeps `window` on every virtual desktop; call after it is shown.
    virtual void showOnAllDesktops(QWidget* window) = 0;
    virtual bool compositing() const = 0;
    // The frame (global logical coordinates) of the active window while it is full-screen.
    virtual std::optional<QRect> fullscreenWindow() const = 0;
    // The window that has the keyboard now (0 when none), to give it back after borrowing it.
    virtual quint64 keyboardWindow() const = 0;
    // Gives the keyboard to `window`, a value of keyboardWindow(); one that is gone or hidden
    // leaves the keyboard to follow the pointer, where the window manager picks the next owner.
    virtual void giveKeyboard(quint64 window) = 0;
    // Lets `window` take pointer events only over `area` (window coordinates; an empty one lets
    // all of them through), or everywhere without one. Unlike Qt's transparent-for-input flag,
    // this leaves the window its key events while it has the keyboard.
    virtual void setInputArea(QWidget* window, const std::optional<QRect>& area) = 0;

Q_SIGNALS:
    // The compositor came or went, or the active window or its full-screen state changed.
    void changed();

private:
    friend class Installable<WindowSystem>;
    static WindowSystem& system();
};
