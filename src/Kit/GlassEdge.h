#pragma once

#include <QImage>
#include <QPainterPath>
#include <QWidget>

class QPainter;

// The light rim along an outline (the root view passes the island's NotchShape path): a thin
// stroke that brightens towards the bottom, and inside the lower half a soft glow of a wider,
// blurred stroke. Takes no pointer events.
//
// The root view hosts the widget over the island's clipped content; paint() draws into any
// painter. The blurred glow is kept for the last outline and device pixel ratio, so only a
// changing outline (the island resizing) blurs again.
class GlassEdge final : public QWidget {
    Q_OBJECT
public:
    explicit GlassEdge(const QPainterPath& shape = {}, QWidget* parent = nullptr);

    const QPainterPath& shape() const { return shape_; }
    // In widget coordinates. While the outline is `moving` the widget draws the last blurred
    // glow stretched over it (see paint()).
    void setShape(const QPainterPath& shape, bool moving = false);
    double opacity() const { return opacity_; }
    void setOpacity(double opacity);

    static constexpr double rimWidth = 1.2;
    static constexpr double glowWidth = 5;
    static constexpr double glowBlur = 3;

    // While the outline moves (`moving`), the last blurred glow is stretched over the new outline
    // instead of being blurred again each frame; at rest it is blurred for the outline exactly.
    void paint(QPainter& painter, bool moving = false);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const QImage& glow(double devicePixelRatio);

    QPainterPath shape_;
    bool moving_ = false;
    double opacity_ = 1;
    QImage glow_;
    QPainterPath glowShape_;
};
