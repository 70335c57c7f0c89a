#pragma once

#include "Model/Choices.h"
#include "Motion/Animated.h"

#include <QList>
#include <QPointer>
#include <QRectF>
#include <QWidget>

class BodyPicture;
class Config;
class NotchState;
class WidgetBody;

// A widget offered by the edit gallery: a live, scaled-down picture of the widget on a dark
// tile with a plus badge, and its title underneath. A click adds the widget at the end of the
// row; dragging it near the row opens a gap where it would go, and letting go there puts it
// in. While carried, the card is drawn over the whole island by a copy that follows the
// pointer; the card itself stays where it was, empty.
class GalleryCard final : public QWidget {
    Q_OBJECT
public:
    GalleryCard(Widget widget, double scale, NotchState& state, Config& config, QWidget* parent = nullptr);
    ~GalleryCard() override;

    // Room round the tile for the badge, the enlargement and the tilt.
    static constexpr int room = 10;
    // Below the tile: the title's line.
    static constexpr double titleBand = 28;

    Widget widget() const { return widget_; }
    BodyPicture& picture() const { return *picture_; }
    double scale() const { return scale_; }
    void setScale(double scale);
    // The tile: the scaled widget plus 12 on each side.
    static QSizeF tileSize(Widget widget, double scale);
    QRectF tileRect() const;
    bool carried() const { return carried_; }
    // Where a carried card counts as over the row.
    static QRectF zone(const QRectF& rowFrame) { return rowFrame.adjusted(-60, -46, 60, 46); }
    // How many of `widgets`, laid out from `rowLeft`, have their centre left of `x`.
    static int insertIndex(const QList<Widget>& widgets, double rowLeft, double x);
    // The carry, in the island's root coordinates: the translation so far and the pointer.
    void change(QSizeF translation, QPointF pointer);
    void end(QSizeF translation);
    // The tile as drawn, at the given lift (0 at rest, 1 carried) and hover.
    void paintTile(QPainter& painter, const QRectF& tile, double carry, double hover);
    // Its place in the gallery: a card moves there along the change that moved it. A new card
    // takes its place at once and comes in faded and shrunk to `entryScale` about its centre.
    void setPlace(QPoint topLeft);
    void enter();
    // Goes out the same way, then deletes itself; at once outside an animation.
    void leave();
    bool leaving() const { return leaving_; }
    double presence() const { return presence_.value(); }
    // The card's opacity, carried or not: 0.3 while it is over the row, where its widget shows
    // as a placeholder, else 1; it follows along Motion::soft.
    double opacity() const { return opacity_.value(); }

    static constexpr double entryScale = 0.8;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    bool pending() const;
    QWidget* root() const;
    QPointF rootPoint(QPointF global) const;
    void placeGhost();

    Widget widget_;
    double scale_;
    NotchState& state_;
    Config& config_;
    WidgetBody* body_;
    BodyPicture* picture_;
    bool carried_ = false;
    bool pressed_ = false;
    bool leaving_ = false;
    QPointF pressGlobal_;
    QSizeF offset_;
    QPointer<QWidget> ghost_;
    Animated<double> hover_{this, 0.0};
    Animated<QPointF> place_{this};
    Animated<double> presence_{this, 1.0};
    Animated<double> opacity_{this, 1.0};
};
