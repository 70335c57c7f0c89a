/*
 * Draws a line graph with a filled area and a glow into a frame of its owner widget, sliding left
 * as new values arrive. setValues() stores the samples and starts a one-second glide of `shift_`
 * from 1 to 0; its steps reach glided(), which asks the owner to repaint once the graph has moved
 * far enough. paint() draws at the current shift and records the frame, pixel ratio and shift that
 * the other two rely on.
 */
#include "Sections/Home/Widgets/AreaGraph.h"

#include "Motion/BoxBlur.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

AreaGraph::AreaGraph(QWidget* owner, const QColor& color)
    : owner_(owner), color_(color), motion_(new QWidget(owner)), shift_(motion_, 0.0)
{
    motion_->hide();
    shift_.onChange([this] { glided(); });
}

// The gap between samples: width 160 with 18 samples gives 160 / 16 * 1.6 = 16, so about ten gaps
// fit and older samples lie left of the frame. The floor of 3 keeps the divisor at least 1.
double AreaGraph::step(double width, int count) { return width / (std::max(count, 3) - 2) * 1.6; }

QList<QPointF> AreaGraph::points(const QList<double>& values, int filled, double width, double height)
{
    const int n = int(values.size());
    const double gap = step(width, n);
    const double canvas = width + gap;
    const int start = std::max(n - filled, 0);
    QList<QPointF> list;
    if (n - start < 2)
        return list;
    // The last `filled` values are drawn, the newest one gap past the right edge. With height 57,
    // a value of 0 lies at y 54 and 1 at y 4, leaving room for the stroke.
    for (int k = start; k < n; ++k) {
        const double v = std::clamp(values[k], 0.0, 1.0);
        list.append({canvas - gap * (n - 1 - k), (height - 3) - (height - 7) * v});
    }
    return list;
}

bool AreaGraph::drawsLine(int filled) const
{
    return std::min(filled, int(values_.size())) >= 2;
}

void AreaGraph::setValues(const QList<double>& values, int filled)
{
    // Compared before `values_` is overwritten; the first values ever set appear without a glide.
    const bool changed = shown_ && values != values_;
    values_ = values;
    filled_ = filled;
    shown_ = true;
    // While too few samples draw a line there is nothing to glide.
    if (changed && drawsLine(filled)) {
        // Starting one gap to the right puts the previous newest sample where it stood before, so
        // the line moves on without a jump.
        shift_.snap(1);
        shift_.set(0, Curve::linear(1.0));
    }
    // Once drawn, the graph repaints its frame alone: nothing of it lies outside.
    owner_->update(frame_.isEmpty() ? owner_->rect() : frame_.toAlignedRect());
}

void AreaGraph::glided()
{
    // Distance in device pixels since the last repaint was asked for: a shift of 0.1 at gap 16 and
    // ratio 2 is 3.2. The glide's end always repaints, so the graph comes to rest in place.
    const double moved = std::abs(shift_.value() - askedShift_) * step(frame_.width(), int(values_.size())) * ratio_;
    // A frame of the glide's own pace may come a little early: it moved nearly `unseen`.
    if (shift_.moving() && moved < unseen / 2)
        return;
    askedShift_ = shift_.value();
    if (frame_.isEmpty())
        owner_->update();
    else
        owner_->update(frame_.toAlignedRect());
}

void AreaGraph::setColor(const QColor& color)
{
    if (color == color_)
        return;
    color_ = color;
    owner_->update();
}

void AreaGraph::paint(QPainter& painter, const QRectF& frame)
{
    const double ratio = painter.device()->devicePixelRatioF();
    frame_ = frame;
    ratio_ = ratio;
    askedShift_ = shift_.value();
    const QList<QPointF> samples = points(values_, filled_, frame.width(), frame.height());
    if (samples.isEmpty())
        return;
    const double gap = step(frame.width(), int(values_.size()));
    // A glide moves the graph one gap a second.
    shift_.setPace(unseen / (gap * ratio));
    const double canvasWidth = frame.width() + gap;
    const double canvasHeight = frame.height();

    QPainterPath line(samples.first());
    for (qsizetype i = 1; i < samples.size(); ++i)
        line.lineTo(samples[i]);
    QPainterPath area = line;
    area.lineTo(canvasWidth, canvasHeight);
    area.lineTo(samples.first().x(), canvasHeight);
    area.closeSubpath();

    painter.save();
    // Clipped before the translation, so the frame's edges stay put while the graph slides beneath
    // them.
    painter.setClipRect(frame, Qt::IntersectClip);
    painter.translate(frame.left() + gap * shift_.value(), frame.top());

    const auto tint = [this](double opacity) {
        QColor c = color_;
        c.setAlphaF(float(opacity));
        return c;
    };
    QLinearGradient fill(0, 4, 0, canvasHeight);
    fill.setColorAt(0, tint(0.46));
    fill.setColorAt(0.5, tint(0.2));
    fill.setColorAt(1, tint(0.04));
    painter.fillPath(area, fill);

    // The glow: the line drawn wider and faint, blurred, under the line itself.
    const Glow key{values_, filled_, frame.size(), color_, ratio};
    // The key leaves out the shift, so a glide reuses the blurred image and only moves it; new
    // values, size, colour or ratio rebuild it.
    if (!(key == glowKey_)) {
        glowKey_ = key;
        ++glows_;
        QImage glow((QSizeF(canvasWidth, canvasHeight) * ratio).toSize() + QSize(2, 2), QImage::Format_ARGB32_Premultiplied);
        glow.fill(Qt::transparent);
        {
            QPainter layer(&glow);
            layer.setRenderHint(QPainter::Antialiasing);
            layer.scale(ratio, ratio);
            layer.strokePath(line, QPen(tint(0.6), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        }
        // The blur works on device pixels, so its radius grows with the ratio; setting the ratio
        // afterwards makes the image draw at logical size, in line with the stroke.
        glow_ = BoxBlur::blurred(glow, 2.5 * ratio / 2);
        glow_.setDevicePixelRatio(ratio);
    }
    painter.drawImage(QPointF(0, 0), glow_);

    painter.strokePath(line, QPen(color_, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.restore();
}
