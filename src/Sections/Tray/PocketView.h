#pragma once

#include "Motion/Animated.h"

#include <QList>
#include <QPainterPath>
#include <QPoint>
#include <QWidget>

#include <functional>
#include <optional>

class PocketTile;
class QHBoxLayout;
class Scroll;
class Shelf;
class XmarkButton;

// What the pocket shows: a header with its title and close mark, and the tray's files in a row,
// or a dashed place to drop them while the tray is empty. Files dropped on it join the tray one
// by one; dragging its background moves the pocket.
class PocketView final : public QWidget {
    Q_OBJECT
public:
    explicit PocketView(Shelf& shelf, QWidget* parent = nullptr);

    std::function<void()> onClose;
    bool over() const { return over_; }
    // The tiles made: those of the files in sight or within the strip's width of it.
    QList<PocketTile*> tiles() const { return tiles_; }
    XmarkButton* closeButton() const { return close_; }
    // Fades `window` in from transparent over 0.18 s.
    void fadeIn(QWidget& window);
    // What it draws on at `size`: its rounded body.
    static QPainterPath outline(QSizeF size);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void setOver(bool over);
    void syncTiles();
    // Makes the tiles near sight, lets the others go and places them; returns the tiles made,
    // which the caller shows.
    QList<PocketTile*> placeTiles();
    void layOut();

    Shelf& shelf_;
    bool over_ = false;
    Animated<double> glow_{this, 0.0};
    Animated<double> fade_{this, 1.0};
    QWidget* fading_ = nullptr;
    XmarkButton* close_;
    Scroll* strip_;
    QWidget* row_;
    QList<PocketTile*> tiles_;
    std::optional<QPoint> grab_;
};
