#pragma once

#include <QImage>
#include <QPainterPath>
#include <QWidget>

class QPainter;

// The light rim along an outline (the root view passes the island's NotchShape path): a thin
// stroke that brightens towards the bottom, and inside the lower half a soft glow of a wider,
// blurred stroke. Takes no pointer events.
//
// The root view may host the widget over the island or call paint() from its own painter; the
// blurred glow is kept for the last outline and device pixel ratio, so only a changing
// outline (the island resizing) blurs again.
class GlassEdge final : public QWidget {
    Q_OBJECT
public:
    explicit GlassEdge(const QPainterPath& shape = {}, QWidget* parent = nullptr);

    const QPainterPath& shape() const { return shape_; }
    void setShape(const QPainterPath& shape);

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
    QImage glow_;
    QPainterPath glowShape_;
};
