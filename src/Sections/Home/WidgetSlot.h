#pragma once

#include "Model/Choices.h"
#include "Motion/Animated.h"

#include <QImage>
#include <QList>
#include <QPixmap>
#include <QPointF>
#include <QWidget>

class BodyPicture;
class QPainter;
class Config;
class NotchState;
class RowDrag;
class WidgetBody;

// One place of the Home row. Outside edit mode it only holds the widget, which takes the
// pointer. In edit mode the widget becomes a tile that wiggles, carries a minus button at its
// top-right corner and is dragged to another place or off the row; the widget's own controls
// take no pointer then. The slot reaches `margin` beyond the widget on every side, room for its
// tile and its button; it is identified by its widget and which occurrence of it the row holds.
class WidgetSlot final : public QWidget {
    Q_OBJECT
public:
    WidgetSlot(Widget widget, int occurrence, NotchState& state, Config& config, RowDrag& drag, QWidget* parent);

    static constexpr int margin = 18;
    // The wiggle's tilt either way, in degrees.
    static constexpr double tilt = 0.55;

    Widget widget() const { return widget_; }
    int occurrence() const { return occurrence_; }
    WidgetBody* body() const { return body_; }
    BodyPicture& picture() const { return *picture_; }
    // Its place in the row as drawn, and the whole row.
    void setPlace(int index, const QList<Widget>& row);
    int index() const { return index_; }
    // The x of the widget's leading edge in its row: where it stands, and the slide aside
    // while another slot is carried; both travel along the change's own animation.
    void setBase(double x);
    void setShift(double shift);
    // Ends a slide aside: the slot stands where it slid to and goes on from there to `base`
    // along the change's own animation (at once outside one).
    void settle(double base);
    double shiftTarget() const { return shift_.target(); }
    double shownX() const { return base_.value() + shift_.value(); }
    // The widget's frame within the slot.
    QRectF bodyRect() const;
    // The minus button's circle within the slot, and where it takes a press.
    QRectF minusRect() const;
    bool hitsMinus(QPointF point) const;
    bool hitsTile(QPointF point) const;
    // The minus button's press scale now.
    double minusScale() const { return minusDip_.value(); }
    // The picture the tile draws of its widget in edit mode.
    QPixmap snapshot();
    void sync();
    // Comes in faded and shrunk to `entryScale` about its centre, along the change's own
    // animation; at once outside one.
    void enter();
    // Goes out the same way and deletes itself once gone. It takes no pointer meanwhile.
    void leave();
    bool leaving() const { return leaving_; }
    // How far in it is: 0 gone, 1 fully in.
    double presence() const { return presence_.value(); }

    static constexpr double entryScale = 0.86;

Q_SIGNALS:
    void moved();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void place();
    void wiggle();
    void showBody();
    void settled();
    // Where the edit-mode tile draws: its ground and its minus button.
    QRectF tileArea() const;
    // The tile's picture: the area with a clear point all round.
    QRectF paddedTileArea() const;
    // Device rows per band when the tile is turned.
    static constexpr double bandRows = 56;
    struct TileKey;
    void paintTile(QPainter& painter, const TileKey& key);
    bool lifted() const;
    bool pending() const;
    QPointF rootPoint(QPointF global) const;

    Widget widget_;
    int occurrence_;
    NotchState& state_;
    Config& config_;
    RowDrag& drag_;
    WidgetBody* body_;
    BodyPicture* picture_;
    int index_ = 0;
    QList<Widget> row_;
    bool editing_ = false;
    bool carrying_ = false;
    bool pressedMinus_ = false;
    bool leaving_ = false;
    QPointF pressGlobal_;
    // The whole slot as it stood when it began to come in or go out, drawn meanwhile.
    QImage still_;
    // The edit-mode tile as last drawn, and what it was drawn from.
    struct TileKey {
        double edit = -1;
        double minus = 1;
        bool pending = false;
        double ratio = 0;
        qint64 picture = 0;
        bool operator==(const TileKey&) const = default;
    };
    QImage tile_;
    TileKey tileKey_;
    Animated<double> base_{this, 0.0};
    Animated<double> shift_{this, 0.0};
    Animated<double> edit_{this, 0.0};
    Animated<double> tilt_{this, 0.0};
    Animated<double> presence_{this, 1.0};
    Animated<double> minusDip_{this, 1.0};
};
