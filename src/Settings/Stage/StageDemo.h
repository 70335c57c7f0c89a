#pragma once

#include "Kit/KeptPicture.h"

#include <QGraphicsObject>
#include <QRegion>
#include <QWidget>

#include <memory>

class Ticker;

// One demonstration on the stage: a scene item as large as the stage that draws from the beat
// (`tick`) and the settings. Its animated values belong to a hidden window of its own, so a frame
// of their motion repaints nothing by itself, and they step on that window's ticker, at the pace
// the stage shows them: while anything in it moves, the stage repaints where it draws. While
// nothing in it moves it is shown from a kept picture, so the wallpaper's drift behind it does
// not draw it again.
class StageDemo : public QGraphicsObject {
    Q_OBJECT
public:
    explicit StageDemo(QWidget* canvas);

    int tick() const { return tick_; }
    // Called inside the beat's animation; the demo takes new targets for the new beat.
    void setTick(int tick);
    void setStageSize(QSizeF size);
    // How many times it drew itself rather than its picture; for tests.
    int draws() const { return draws_; }
    // The ticker its motion steps on.
    Ticker& ticker() const;

    // How far short of their targets a demonstration's values may come to rest: in points, a
    // fifth of a pixel on a screen of twice the density; as a share (an opacity, a press), half a
    // percent. A spring's tail below that moves nothing anyone sees, yet would take as many
    // frames again as the motion that shows.
    static constexpr double unseen = 0.1;
    static constexpr double unseenShare = 0.005;

    QRectF boundingRect() const override { return {QPointF(), size_}; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) final;
    // Whether anything it draws is on its way somewhere.
    virtual bool moving() const = 0;
    // The farthest anything it draws goes from `from` to `to` (FrameClock seconds), in points;
    // a share (an opacity, a press, a transition's progress) counts as `shareSpan` points for
    // the whole of it, so that a pixel's worth is a step of four levels of opacity. The stage
    // leaves out a frame of motion that would move nothing by a device pixel: the tail of a
    // spring creeps for as many frames again as its motion that shows. By default a frame
    // always shows.
    virtual double moved(double from, double to) const;
    static constexpr double shareSpan = 64;
    // Where it draws at `time` (FrameClock seconds), in the stage's coordinates: at least all
    // that moves; a content at rest in a transition may be left out, as it is already shown.
    virtual QRegion area(double time) const = 0;

protected:
    // A hidden demonstration lets its picture go.
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;
    // Takes the targets for the current beat and settings.
    virtual void refresh() {}
    // Draws the demonstration in the stage's coordinates.
    virtual void draw(QPainter& painter) = 0;
    // What it draws changed without moving (a setting, a new picture of a widget): the kept
    // picture is taken again.
    void changed();
    QWidget* canvas() const { return canvas_; }
    // The owner of its animated values.
    QWidget* motion() const { return motion_.get(); }

private:
    QWidget* canvas_;
    std::unique_ptr<QWidget> motion_;
    QSizeF size_{640, 216};
    int tick_ = 0;
    KeptPicture picture_;
    int draws_ = 0;
};
