#pragma once

#include "Kit/PressedLook.h"
#include "Motion/Animated.h"
#include "Motion/FrameLoop.h"
#include "Services/Shelf.h"

#include <QAbstractButton>

// One conversion offer of the convert picker: the format's symbol over its label on a rounded
// plate. While it runs a spinner takes the symbol's place; while any conversion runs every tile
// is disabled and the others are dimmed.
class FormatTile final : public QAbstractButton {
    Q_OBJECT
public:
    enum class Look { ready, hovered, running, waiting };
    struct Shade {
        double ink;
        double fill;
    };

    FormatTile(const Shelf::Format& format, std::function<void()> action, QWidget* parent = nullptr);

    const Shelf::Format& format() const { return format_; }
    void setRunning(std::optional<QString> running);
    bool running() const { return running_; }
    bool hovered() const { return hovered_; }
    Look look() const { return look(running_, !isEnabled(), hovered_); }

    static Look look(bool running, bool disabled, bool hover);
    // The label's and the plate's opacities of a look; the running tile's label follows hover.
    static Shade shade(Look look, bool hover);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    Shelf::Format format_;
    bool running_ = false;
    bool hovered_ = false;
    Animated<double> ink_{this, 0.85};
    Animated<double> fill_{this, 0.07};
    FrameLoop spin_{this};
    PressedLook dip_{this};
};
