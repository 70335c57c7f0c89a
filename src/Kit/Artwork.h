#pragma once

#include <QImage>
#include <QWidget>

// A cover in a square of `size` with continuous corners of `radius`: the image filling the
// square (what overflows is cut off evenly), or without one a violet-to-pink gradient with a
// white note.
class Artwork final : public QWidget {
    Q_OBJECT
public:
    Artwork(const QImage& image, double size, double radius, QWidget* parent = nullptr);

    const QImage& image() const { return image_; }
    void setImage(const QImage& image);
    double side() const { return size_; }
    double radius() const { return radius_; }
    void setRadius(double radius);

    static QColor placeholderStart() { return QColor::fromRgbF(0.55f, 0.30f, 0.95f); }
    static QColor placeholderEnd() { return QColor::fromRgbF(0.95f, 0.30f, 0.60f); }
    // The note's font size for a side of `size`.
    static double noteSize(double size) { return size * 0.46; }

    // Draws the cover in the square `box` (its width is the side).
    static void paint(QPainter& painter, const QImage& image, const QRectF& box, double radius);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage image_;
    double size_;
    double radius_;
};
