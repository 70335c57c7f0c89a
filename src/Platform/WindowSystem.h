#pragma once

#include "Platform/Installable.h"

#include <QObject>
#include <QPoint>
#include <QRect>

#include <optional>

class QImage;
class QWidget;

// What the island windows need of the window system beyond Qt: showing on every desktop,
// whether a compositor blends translucent windows, the active window when it fills a screen,
// where a window takes the pointer, handing the keyboard back to the window that lent it, and
// putting a few pixels into a window without the round trip Qt's shared-memory drawing makes
// before it draws over what it sent the frame before.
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
    // Whether putPixels can put pixels into the shown `window` now.
    virtual bool takesPixels(QWidget* window) = 0;
    // Puts `image` (premultiplied ARGB, native pixels) straight into `window`'s own pixels at
    // `at` (native window coordinates), in order with Qt's drawing and without waiting for the
    // server; Qt's backing store keeps what it had there. False, with nothing put, where the
    // window cannot take pixels so.
    virtual bool putPixels(QWidget* window, const QImage& image, QPoint at) = 0;
    // Sends what the windows asked of the window system so far now, instead of when the event
    // loop next waits.
    virtual void flush() = 0;

Q_SIGNALS:
    // The compositor came or went, or the active window or its full-screen state changed.
    void changed();

private:
    friend class Installable<WindowSystem>;
    static WindowSystem& system();
};
