#pragma once

#include <QImage>
#include <QRect>
#include <QSizeF>

#include <functional>

class QPainter;

// A picture of some drawing, kept at the pixel ratio it is shown at so that showing it again is a
// copy: taken when first asked for, again when asked for at another size or ratio, and after
// renew() or drop().
class KeptPicture {
public:
    explicit KeptPicture(QImage::Format format = QImage::Format_ARGB32_Premultiplied) : format_(format) {}

    // The picture of `draw`, content `size` points large, at the ratio `painter` draws at. A
    // picture with alpha starts transparent, an opaque one is for `draw` to cover; `draw` paints
    // in points.
    const QImage& of(QPainter& painter, QSizeF size, const std::function<void(QPainter&)>& draw);
    // Draws that picture with its top left at `at`, as a straight copy of its pixels; only the
    // part that holds anything is copied.
    void paint(QPainter& painter, QPointF at, QSizeF size, const std::function<void(QPainter&)>& draw);
    // The picture is drawn again when next asked for, into the memory it has.
    void renew() { stale_ = true; }
    // The picture and its memory go.
    void drop() { image_ = QImage(); }

    // The pixel ratio of what `painter` draws into: a widget rendered into a picture draws at the
    // picture's ratio, not at its screen's.
    static double ratioOf(QPainter& painter);
    // Copies the `source` pixels of `image` to `target` (points) without smoothing: where the
    // sizes match, a plain copy. Qt's smoothing path would hand every tall picture to other
    // threads and wait for them, for nothing to smooth.
    static void copy(QPainter& painter, const QRectF& target, const QImage& image, const QRect& source);

private:
    QImage::Format format_;
    QImage image_;
    // The pixels not wholly transparent lie within.
    QRect used_;
    bool stale_ = false;
};
