#pragma once

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QRegion>

#include <vector>

class QPainter;

// A soft drop shadow of a shape, as the platform's view shadows draw it: the shape filled in
// `color`, blurred by `radius` points and moved by `offset`. A shadow is soft, so it is blurred
// on a copy a quarter of the size. A shape that keeps its corners while its sides grow (the
// island along its springs, the menu capsule) is blurred only at a small size with the same
// corners, and drawn in nine pieces whose middle rows and columns are stretched: the blur is
// made again only when the corners, the look or the pixel ratio change.
class Shadow {
public:
    // Keeps the blurs of the last `kept` corners, for a shape that passes through the same few
    // corners again and again (the island's along its springs).
    explicit Shadow(int kept = 1) : kept_(kept) {}

    void paint(QPainter& painter, const QPainterPath& shape, const QColor& color, double radius, QPointF offset);
    // The same, drawn only within `within`, each of its rectangles under a clip of its own (Qt
    // copies the pieces straight only under a rectangular clip); the blur is looked up once.
    void paint(QPainter& painter, const QPainterPath& shape, const QColor& color, double radius, QPointF offset,
        const QRegion& within);

    // How far past the shape's edge a shadow of `radius` reaches; farther inside it is the
    // colour itself.
    static double reach(double radius) { return radius * 1.5 + 2; }

    // Where `shape` may be stretched: the widest open interval of x (or y) that no curve of the
    // shape reaches into and no point of it lies in, so that every line across it meets only
    // straight edges running across. Empty when there is none.
    struct Band {
        double from = 0;
        double to = 0;
        double length() const { return to - from; }
        bool operator==(const Band&) const = default;
    };
    static Band band(const QPainterPath& shape, Qt::Orientation along);
    // `shape` with what lies past `at` moved back by `by` along the axis.
    static QPainterPath squeezed(const QPainterPath& shape, Qt::Orientation along, double at, double by);

    // How many times the blur was made; for tests.
    int blurs() const { return blurs_; }

private:
    struct Key {
        QPainterPath reference;
        QColor color;
        double radius = -1;
        double ratio = 0;
        bool operator==(const Key&) const = default;
    };
    // A blurred reference at device pixels (its stretched column and row repeated), its size
    // before that, its top left in the reference's coordinates, the column and row that are
    // stretched, the colour where both are, and the colour of each row of the stretched column.
    struct Blur {
        Key key;
        QImage image;
        QSize size;
        QPointF origin;
        QPoint split;
        QColor centre;
        std::vector<QColor> across;
    };
    static Blur made(const Key& key, QPointF cut, double margin);
    // Draws under each rectangle of `within`, or unclipped without one.
    void draw(QPainter& painter, const QPainterPath& shape, const QColor& color, double radius, QPointF offset,
        const QRegion* within);

    int kept_;
    // Most recently used first.
    std::vector<Blur> cache_;
    int blurs_ = 0;
};
