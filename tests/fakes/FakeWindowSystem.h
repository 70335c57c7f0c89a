/*
 * Queries answer from public fields, and requests are written into fields that a test can read
 * back. Setting a field directly is silent, while change() also emits changed(). One flag,
 * pixelsTaken, decides both whether pixels are accepted and whether they are recorded.
 */
#pragma once

#include "Platform/WindowSystem.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QWidget>

// A window system set by the test, installed as the shared one while it lives.
class FakeWindowSystem final : public WindowSystem {
public:
    FakeWindowSystem() { WindowSystem::install(this); }
    ~FakeWindowSystem() override { WindowSystem::install(nullptr); }

    void showOnAllDesktops(QWidget* window) override { sticky.append(window); }
    bool compositing() const override { return compositor; }
    std::optional<QRect> fullscreenWindow() const override { return fullscreen; }
    quint64 keyboardWindow() const override { return keyboard; }
    void giveKeyboard(quint64 window) override { keyboard = window; }
    // The latest request for a window replaces the one before. A nullopt area still leaves an
    // entry, so it can be told from never having asked.
    void setInputArea(QWidget* window, const std::optional<QRect>& area) override { inputAreas[window] = area; }
    bool takesPixels(QWidget*) override { return pixelsTaken; }
    bool putPixels(QWidget* window, const QImage& image, QPoint at) override
    {
        // A refused picture leaves no trace in puts; the caller just gets false.
        if (pixelsTaken)
            puts.append({window, image, at});
        return pixelsTaken;
    }

    void flush() override { ++flushes; }

    // Both values are in place before the signal, so a slot that reads them back sees the new
    // pair.
    void change(bool compositorRuns, std::optional<QRect> full)
    {
        compositor = compositorRuns;
        fullscreen = full;
        Q_EMIT changed();
    }

    bool compositor = true;
    std::optional<QRect> fullscreen;
    QList<QWidget*> sticky;
    quint64 keyboard = 0;
    QHash<QWidget*, std::optional<QRect>> inputAreas;
    struct Put {
        QWidget* window;
        QImage image;
        QPoint at;
    };
    int flushes = 0;
    bool pixelsTaken = false;
    QList<Put> puts;
};
