#pragma once

#include "Platform/WindowSystem.h"

#include <QHash>

#include <xcb/xcb.h>

#include <utility>

class QWindow;
class X11Connection;

// The EWMH side of the island windows: sticky on every desktop, the compositor's selection
// (_NET_WM_CM_Sn) and the active window's full-screen state, all followed by events; and their
// input shapes (XFixes).
class X11WindowSystem final : public WindowSystem {
    Q_OBJECT
public:
    explicit X11WindowSystem(QObject* parent = nullptr);

    void showOnAllDesktops(QWidget* window) override;
    bool compositing() const override { return compositing_; }
    std::optional<QRect> fullscreenWindow() const override { return fullscreen_; }
    quint64 keyboardWindow() const override;
    void giveKeyboard(quint64 window) override;
    void setInputArea(QWidget* window, const std::optional<QRect>& area) override;
    void flush() override;
    bool takesPixels(QWidget* window) override;
    bool putPixels(QWidget* window, const QImage& image, QPoint at) override;

private:
    // What putting pixels into one of Qt's windows needs, found once per window.
    struct Target {
        xcb_window_t id = XCB_NONE;
        bool fits = false;
    };
    // Qt's connection and the shown `window`'s target; no connection where it has none.
    std::pair<xcb_connection_t*, Target> target(QWidget* window);

    void handle(const xcb_generic_event_t* event);
    void readCompositor();
    void readActive();
    void readFullscreen();
    void clientMessage(xcb_window_t window, const QString& type, quint32 a, quint32 b, quint32 c);

    X11Connection* x_ = nullptr;
    quint8 fixesEvent_ = 0;
    xcb_window_t active_ = XCB_NONE;
    bool compositing_ = true;
    std::optional<QRect> fullscreen_;
    QHash<QWindow*, Target> targets_;
    // One graphics context serves every 32-bit window of the screen.
    xcb_gcontext_t context_ = XCB_NONE;
};
