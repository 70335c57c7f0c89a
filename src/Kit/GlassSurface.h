#pragma once

#include <QColor>
#include <QList>
#include <QWidget>

class QPainter;

// The island's glass: the Frosted backing under a dark top-to-bottom shade and a faint sheen
// along the lower part. A higher level makes the backing more transparent and the shade
// lighter. While the demo mode runs the backing is left out, so only the two gradients draw
// over whatever lies behind. Takes no pointer events.
//
// The root view draws it with paint() into its painter, clipped to the island's outline; the
// widget form fills its rectangle.
class GlassSurface final : public QWidget {
    Q_OBJECT
public:
    explicit GlassSurface(double level, QWidget* parent = nullptr);

    double level() const { return level_; }
    void setLevel(double level);

    // The strengths the level gives, the level first clipped to 0...1 (a stored value may lie
    // outside it).
    struct Shade {
        double backing;
        double top;
        double middle;
        double bottom;
        double sheen;
    };
    static Shade shade(double level);

    static void paint(QPainter& painter, const QRectF& rect, double level);

    // What paint() lays down at the height `at` of its rectangle (0 at the top, 1 at the bottom),
    // the lowest layer first: the backing (left out in the demo mode), the shade and the sheen.
    static QList<QColor> layers(double level, double at);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double level_;
};
