#pragma once

#include <QImage>
#include <QPainterPath>
#include <QRegion>
#include <QWidget>

#include <vector>

class QPainter;
class QPen;

// The light rim along an outline (the root view passes the island's NotchShape path): a thin
// stroke that brightens towards the bottom, and inside the lower half a soft glow of a wider,
// blurred stroke. Takes no pointer events.
//
// The root view hosts the widget over the island's clipped content; paint() draws into any
// painter. The glow fades down the outline but is the same in every column of its straight
// middle, so it is blurred for the outline with that middle squeezed and drawn in pieces whose
// middle column is repeated: outlines that differ only in width share one blur, and the blurs
// of the last few outlines are kept. At rest, when the same outline is drawn again and again
// under changing content, the rim is copied from a picture of it.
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

    // How many times the glow was blurred, and the rim drawn into a picture; for tests.
    int blurs() const { return blurs_; }
    int rimPictures() const { return rimPictures_; }

    // The parts of a glow picture that are wholly clear and need not be drawn: the rows above
    // the first that shows, and round the column `split` the rectangle that stays clear down to
    // the first row that shows in that column. Empty rectangles where there are none.
    struct Clear {
        QRect top;
        QRect middle;
    };
    static Clear clearParts(const QImage& glow, int split);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The glow of `reference` (an outline at the origin, its straight middle squeezed) at device
    // pixels, with its middle column (`split`, none when negative) repeated; `size` before that.
    struct Glow {
        QPainterPath reference;
        double ratio = 0;
        QImage image;
        QSize size;
        int split = -1;
        Clear clear;
    };
    static Glow made(const QPainterPath& reference, double ratio, double cut);
    const Glow& glow(const QPainterPath& reference, double ratio, double cut);

    // The rim of `shape` stroked with `pen` into a picture at device pixels, whose top-left
    // lies at `at`, and the parts of it that show.
    struct Rim {
        QPainterPath shape;
        double ratio = 0;
        QImage image;
        QPoint at;
        std::vector<QRect> parts;
    };
    static Rim madeRim(const QPainterPath& shape, double ratio, const QPen& pen);
    void paintRim(QPainter& painter, const QPen& pen, bool moving);
    // Whether `region` comes near enough the outline for the rim or its glow to show in it.
    bool reaches(const QRegion& region);

    QPainterPath shape_;
    bool moving_ = false;
    double opacity_ = 1;
    // Most recently used first.
    std::vector<Glow> kept_;
    int blurs_ = 0;
    // The rim of the outline last drawn at rest.
    Rim rim_;
    int rimPictures_ = 0;
    // The band along the outline that the rim and its glow lie in, and the outline it is for.
    QRegion band_;
    QPainterPath bandShape_;
};
