#pragma once

#include "Kit/OutlineCut.h"
#include "Motion/Animated.h"
#include "Motion/Ticker.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QWidget>

#include <optional>

// The slowly drifting wash of the cover's colours behind the open Music section: a diagonal
// gradient of the first two colours, the blurred cover stretched over the panel, two soft
// colour spots crossing it in opposite directions, and a darkening towards the bottom. From the
// moment it shows, the glow swings between two poses (3.4 s each way, for as long as it stays
// shown); a change of `playing` fades the strengths over 0.9 s. Takes no pointer events.
//
// The blurred cover and the spots are drawn once into small images and kept; a frame only
// places, turns and fades those images on a small canvas, stretched once over the panel. The
// light is soft at the scale of a hundred points, so it is drawn anew only once it has moved
// enough to show (see differs), into a picture kept at the widget's pixels that every repaint in
// between copies. The root view hosts the widget (the drift runs while it is shown); paint()
// draws the light as last drawn into any painter, for a root that composites its layers itself.
class PlayerGlow final : public QWidget, private Ticker::Client {
    Q_OBJECT
public:
    PlayerGlow(const QImage& image, const QList<QColor>& colors, bool playing, QWidget* parent = nullptr);
    ~PlayerGlow() override;

    void setImage(const QImage& image);
    void setColors(const QList<QColor>& colors);
    void setPlaying(bool playing);
    // How strongly the widget shows the glow (the island dims it under glass).
    void setOpacity(double opacity);
    // The outline the glow shows inside, in widget coordinates, cut with smooth edges; empty
    // shows the whole rectangle.
    void setClip(const QPainterPath& clip);

    static constexpr double driftDuration = 3.4;
    static constexpr double playingDuration = 0.9;
    // Side of the square the cover is blurred in, and of a spot's image, in points.
    static constexpr double coverSide = 96;
    static constexpr double spotSide = 80;
    // Pixels per point of the canvas a frame is composed on before it is stretched.
    static constexpr double canvasScale = 0.25;

    // Where each layer stands for a drift pose (0: resting, 1: drifted) and a share of
    // playing (0: paused, 1: playing), in a panel of `size`. Offsets are from the centre.
    struct Pose {
        double firstAlpha;
        double secondAlpha;
        QSizeF coverScale;
        double coverAngle;
        double coverOpacity;
        double spotOneDiameter;
        QPointF spotOneOffset;
        double spotOneOpacity;
        double spotTwoDiameter;
        QPointF spotTwoOffset;
        double spotTwoOpacity;
    };
    static Pose pose(double drift, double playing, const QSizeF& size);

    // The wash's two ends (nothing: clear) and the two spots' colours for the cover palette:
    // the first colour, and the second or else the first again; spots are white without any.
    struct Tints {
        std::optional<QColor> first;
        std::optional<QColor> second;
        QColor spotOne;
        QColor spotTwo;
    };
    static Tints tints(const QList<QColor>& colors);

    // The farthest an edge of a layer moves between two drawings of the light: each layer is
    // soft over a hundred points or more, and darkened by the shade, so a move of 12 changes a
    // pixel by a few of 255 levels at the most (half that under glass), which does not show as a
    // step; nor does a strength changed by 2 levels.
    static constexpr double driftStep = 12;
    static constexpr double strengthStep = 2.0 / 255;
    // Whether the light in pose `to` differs visibly from `from`: a corner of the cover or the
    // edge of a spot has moved `driftStep` points or more, or a strength has changed by
    // `strengthStep` or more.
    static bool differs(const Pose& from, const Pose& to);
    // The longest the light waits between two drawings while it drifts.
    static constexpr double longestWait = 0.25;

    // The pose of the drift now, 0 to 1.
    double drift() const;
    // The pose of the drift the light is drawn at.
    double drawnDrift() const { return drawn_.drift; }
    // How far the strengths stand towards playing now, 0 to 1.
    double playingShare() const { return playing_.value(); }
    void paint(QPainter& painter, const QRectF& rect);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // The drift and the share of playing the light is drawn at, or is at a moment.
    struct Moment {
        double drift = 0;
        double playing = 0;
    };
    Moment at(double time) const;
    Pose poseOf(const Moment& moment) const { return pose(moment.drift, moment.playing, size()); }
    // Seconds from `now`, in display frames, until the light has moved enough to show; at most
    // longestWait.
    double wait(double now) const;
    bool step(double now) override;
    void finish() override;
    double pace() const override { return pace_; }
    bool shows(double from, double to) const override;
    void draw(const Moment& moment);
    void compose(QPainter& painter, const QSizeF& size);
    const QImage& cover();
    const QImage& spot(int which, const QColor& color);

    double opacity_ = 1;
    QPainterPath clip_;
    QImage image_;
    QList<QColor> colors_;
    // The playing share ticks with the window but repaints nothing itself: its owner is this
    // hidden child, and the light is drawn anew as step() finds it has changed enough.
    QWidget* motion_;
    Animated<double> playing_;
    std::optional<double> driftSince_;
    QPointer<Ticker> ticker_;
    double pace_ = 0;
    // When the light is next drawn even if it has not moved enough to show.
    double due_ = 0;
    Moment drawn_;
    // The light as drawn, cut to the clip, at the widget's pixels, and whether it is to be drawn
    // anew.
    QImage picture_;
    bool stale_ = true;
    // The clip's cut at the picture's pixels, made again when either changes.
    OutlineCut cut_;
    QImage frame_;
    QImage cover_;
    qint64 coverKey_ = 0;
    QImage spots_[2];
    QRgb spotColors_[2] = {0, 0};
};
