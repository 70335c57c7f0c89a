#pragma once

#include <QList>
#include <QSize>

class QImage;
class QPainterPath;

// A smooth outline's cut of a picture: the pixels the outline does not cover whole (its round
// corners, any edge between pixels, whatever lies outside), each with how much it covers. Made
// once for an outline, it cuts each new picture by touching only those pixels, where filling
// the outside as a path walks the whole outline again every time.
class OutlineCut final {
public:
    OutlineCut() = default;
    // `outline` in points, for a picture of `pixels` at `ratio` pixels a point.
    OutlineCut(const QPainterPath& outline, const QSize& pixels, double ratio);

    // Whether the cut was made for a picture of `pixels` at `ratio`.
    bool fits(const QSize& pixels, double ratio) const { return pixels_ == pixels && ratio_ == ratio && !pixels.isEmpty(); }
    // How many pixels the cut touches.
    qsizetype touched() const { return coverage_.size(); }
    // Scales each touched pixel of `picture` (premultiplied, `pixels` in size) by the outline's
    // share of it: outside is cleared, an edge fades.
    void apply(QImage& picture) const;

private:
    // A row's run of pixels not covered whole, from x to x + length; its shares are in coverage_
    // from `from`.
    struct Run {
        int y;
        int x;
        int length;
        qsizetype from;
    };
    QSize pixels_;
    double ratio_ = 0;
    QList<Run> runs_;
    QList<uchar> coverage_;
};
