#pragma once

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
// places, turns and fades those images on a small canvas, stretched once over the panel. The root view hosts the widget (the drift runs while it
// is shown); paint() draws the current frame into any painter, for a root that composites its
// layers itself.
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

    // The pose of the drift now, 0 to 1.
    double drift() const;
    // How far the strengths stand towards playing now, 0 to 1.
    double playingShare() const { return playing_.value(); }
    void paint(QPainter& painter, const QRectF& rect);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    bool step(double now) override;
    void finish() override;
    void compose(QPainter& painter, const QSizeF& size);
    const QImage& cover();
    const QImage& spot(int which, const QColor& color);

    double opacity_ = 1;
    QPainterPath clip_;
    QImage image_;
    QList<QColor> colors_;
    Animated<double> playing_;
    std::optional<double> driftSince_;
    QPointer<Ticker> ticker_;
    QImage frame_;
    QImage cover_;
    qint64 coverKey_ = 0;
    QImage spots_[2];
    QRgb spotColors_[2] = {0, 0};
};
