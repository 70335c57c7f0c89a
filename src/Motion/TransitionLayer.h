#pragma once

#include "Motion/Animated.h"
#include "Motion/Transition.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

// Stands in for a widget while it comes in or goes out: a sibling over the widget's place that
// draws a picture of it with a BlurFade running between the identity and the move's look. The
// live widget is hidden meanwhile; an insertion shows it again at the end, and the layer goes.
class TransitionLayer final : public QWidget {
    Q_OBJECT
public:
    // Plays `move` over `target` (coming in when `inserting`). A layer still playing over the
    // same target is dropped first. Without a parent, or with animations off, the target just
    // shows or hides.
    static void play(QWidget* target, const Transition::Move& move, bool inserting);

    // Drops any layer playing over `target` and shows or hides it at once.
    static void settle(QWidget* target, bool shown);

    // Shows or hides `target` with `look` along the current change's animation; outside one, or
    // while the target's parent is hidden (no picture to take), at once.
    static void fade(QWidget* target, bool shown, const BlurFade& look);

    // Plays `move` taking `target` out, and deletes the target once its picture has gone (at
    // once when nothing plays).
    static void dismiss(QWidget* target, const Transition::Move& move);

    // A picture of `widget` and its children at its device pixel ratio, even while hidden.
    static QImage picture(QWidget* widget);

    QWidget* target() const { return target_; }
    // The layer playing over `target`, if any.
    static TransitionLayer* over(const QWidget* target);

    ~TransitionLayer() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TransitionLayer(QWidget* target, QImage picture, BlurFade look, bool inserting);
    static void dropLayers(QWidget* target);
    // Takes the picture and shows the layer, once a late insertion starts to move.
    void begin();
    // Shows the layer just under its target.
    void appear();
    void ended();

    QPointer<QWidget> target_;
    // Where the layer is filed, which outlives the target.
    const QWidget* filedAs_;
    BoxBlur::Shrunk picture_;
    BlurFade look_;
    bool inserting_;
    bool done_ = false;
    Animated<double> progress_{this, 0.0};
};
