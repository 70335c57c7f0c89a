#pragma once

#include "Kit/Shadow.h"
#include "Model/Choices.h"
#include "Motion/Animated.h"

#include <QImage>
#include <QList>
#include <QWidget>

class Config;
class IslandButton;
class NotchState;

// The floating capsule under the open island with one item per section that is switched on:
// glyph labels (with the selected section's title in the compact style) or dots. In the label
// styles a highlight slides from item to item as the section changes. The capsule is frosted
// glass under a dark tint in the glass style, black in the classic one, with a faint rim and a
// soft shadow.
class PaneMenu final : public QWidget {
    Q_OBJECT
public:
    PaneMenu(NotchState& state, Config& config, QWidget* parent = nullptr);

    void setTrayCount(int count);
    // Keeps the capsule centred on `centreX` with its top at `top` (parent coordinates) as its
    // width changes.
    void place(double centreX, double top);

    MenuStyle style() const { return style_; }
    const QList<IslandButton*>& items() const { return items_; }
    // In widget coordinates.
    QRectF capsule() const;
    QRectF highlight() const { return highlight_.value(); }

    // What every item of the menus does: keeps the island open 0.8 s and switches the section
    // along the section curve.
    static void choose(NotchState& state, Pane pane);

    // Frames of items of `sizes` in a row from `origin`, `spacing` apart, centred on a line
    // `height` high.
    static QList<QRectF> row(const QList<QSizeF>& sizes, double spacing, QPointF origin, double height);

    // The highlight behind the selected item, filled at `lit` (widget coordinates).
    static void fillHighlight(QPainter& painter, const QRectF& lit);
    // The same fill made once into a clear picture at device pixel ratio `ratio`, to be copied
    // to `origin` in the widget's device pixels: it leaves the same pixels as the fill.
    struct Lit {
        QRectF rect;
        double ratio = 0;
        QPoint origin;
        QImage picture;
    };
    static Lit highlightPicture(const QRectF& lit, double ratio);
    // Copies the highlight at `lit` from `kept`, made again when `lit` or the painter's scale
    // changes; false, drawing nothing, where the painter's whole pixels are not the device's.
    static bool copyHighlight(QPainter& painter, Lit& kept, const QRectF& lit);

    // Room round the capsule for its shadow.
    static constexpr QMarginsF shadowRoom{14, 6, 14, 18};

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool dots() const { return style_ == MenuStyle::dots; }
    double spacing() const { return dots() ? 5 : 2; }
    double padding() const { return dots() ? 8 : 3; }
    double itemHeight() const;
    void rebuild();
    void restyle();
    void makeItems();
    void select();
    void layOut();
    void paintCapsule(QPainter& painter, const QRectF& box);
    // Draws the capsule picture made at the resting size at the capsule's present width, its
    // straight middle stretched or cut; false when the width is too far off for that.
    bool drawStretched(QPainter& painter) const;
    void paintHighlight(QPainter& painter, double shown);

    NotchState& state_;
    Config& config_;
    MenuStyle style_;
    QList<Pane> panes_;
    QList<IslandButton*> items_;
    int trayCount_ = 0;
    double centreX_ = 0;
    double top_ = 0;
    QSizeF capsuleSize_;
    // The capsule's size once its items have stopped growing or shrinking.
    QSizeF restingSize_;
    Animated<QRectF> highlight_{this, QRectF()};
    // How far a change of style has come (1 at rest), from a capsule of `swapFrom_`.
    Animated<double> swap_{this, 1.0};
    QSizeF swapFrom_;
    // How strongly the sliding highlight shows: 1 in the label styles, 0 with dots.
    Animated<double> labels_{this, 1.0};
    Shadow shadow_;
    struct Capsule {
        QSizeF size;
        NotchStyle style = NotchStyle::glass;
        double level = -1;
        double ratio = 0;
        bool operator==(const Capsule&) const = default;
    };
    Capsule capsuleKey_;
    QImage capsule_;
    Lit lit_;
};
