/*
 * Rolls a text from its old characters to its new ones, driven by one progress value from 0 to 1.
 * A change of text moves the old target to `from_`, restarts the progress and leaves the drawing
 * to paint(), which pairs the characters through slots() and takes their positions from the cache
 * in places(). paint() also records the font and pixel ratio it drew with; the next setText()
 * needs them to work out how small a step of progress goes unseen, so the first roll before any
 * drawing keeps the default tolerance.
 */
#include "Kit/RollingText.h"

#include "Motion/Transaction.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// How far a rolling character travels, as a share of the line's height.
constexpr double travelShare = 0.8;

} // namespace

RollingText::RollingText(QWidget* owner, const QString& text) : from_(text), to_(text), progress_(owner, 1.0) {}

void RollingText::setText(const QString& text)
{
    // Setting the text already headed for does nothing on either path, so a roll in flight carries
    // on to its end.
    if (const auto& curve = Transaction::current())
        setText(text, *curve);
    else if (text != to_)
        snap(text);
}

void RollingText::snap(const QString& text)
{
    // With both texts equal and the progress at its end, paint() takes its plain branch.
    from_ = to_ = text;
    progress_.snap(1.0);
}

void RollingText::setText(const QString& text, const Curve& curve)
{
    if (text == to_)
        return;
    // A change in mid-roll starts from the text it was heading for.
    from_ = to_;
    // Both texts must be in place before the tolerance below is worked out, since places()
    // measures `from_` and `to_`. For a reach of 20 points at ratio 2, the tolerance is 0.25 / 40,
    // or 0.00625 of the progress.
    to_ = text;
    if (shownRatio_ > 0)
        progress_.setTolerance(unseen / (reach(places(shownFont_)) * shownRatio_));
    // Back to the start first: a roll cut short at 0.6 would otherwise begin the new pair of texts
    // more than half way through.
    progress_.snap(0.0);
    progress_.set(1.0, curve);
}

QList<RollingText::Slot> RollingText::slots(const QString& from, const QString& to)
{
    int prefix = 0;
    while (prefix < from.size() && prefix < to.size() && from[prefix] == to[prefix])
        ++prefix;
    QList<Slot> list;
    for (int i = 0; i < prefix; ++i)
        list.append({i, i});
    const int oldRest = int(from.size()) - prefix;
    const int newRest = int(to.size()) - prefix;
    // `k` counts from the end of both texts, and an index of -1 means that text has no character
    // so far back. From "9:45" to "10:00", k = 5 gives only the coming "1", k = 4 swaps "9" for
    // "0", and k = 3 pairs the colons as {1, 2}.
    for (int k = std::max(oldRest, newRest); k >= 1; --k) {
        const int a = k <= oldRest ? int(from.size()) - k : -1;
        const int b = k <= newRest ? int(to.size()) - k : -1;
        if (a >= 0 && b >= 0 && from[a] == to[b]) {
            list.append({a, b});
            continue;
        }
        if (a >= 0)
            list.append({a, -1});
        if (b >= 0)
            list.append({-1, b});
    }
    return list;
}

const RollingText::Places& RollingText::places(const QFont& font) const
{
    // The check for an empty `toX` catches a cache never filled, whose empty texts could otherwise
    // match. A measured text has at least one entry, even when it is empty.
    if (places_.font == font && places_.from == from_ && places_.to == to_ && !places_.toX.isEmpty())
        return places_;
    const QFontMetricsF metrics(font);
    const auto starts = [&](const QString& text) {
        QList<double> list;
        // Runs one past the last character, so the final entry is the width of the whole text.
        // Measuring whole prefixes keeps the kerning between neighbours.
        for (qsizetype i = 0; i <= text.size(); ++i)
            list.append(metrics.horizontalAdvance(text.left(i)));
        return list;
    };
    places_ = {font, from_, to_, starts(from_), starts(to_)};
    return places_;
}

double RollingText::reach(const Places& at)
{
    // A staying character moves by the change of its place in its text, plus that of the text's
    // start, which is at most the change of the text's width whatever the alignment.
    double farthest = QFontMetricsF(at.font).height() * travelShare;
    const double startMoves = std::abs(at.toX.last() - at.fromX.last());
    for (const Slot& slot : slots(at.from, at.to)) {
        if (slot.from >= 0 && slot.to >= 0)
            farthest = std::max(farthest, std::abs(at.toX[slot.to] - at.fromX[slot.from]) + startMoves);
    }
    return farthest;
}

void RollingText::paint(QPainter& painter, const QRectF& rect, Qt::Alignment alignment) const
{
    // Recorded before the early return, so drawing at rest also prepares the tolerance of the next
    // roll.
    shownFont_ = painter.font();
    shownRatio_ = painter.device()->devicePixelRatioF();
    const double progress = progress_.value();
    if (!progress_.moving() || from_ == to_) {
        painter.drawText(rect, int(alignment), to_);
        return;
    }
    const QFontMetricsF metrics(painter.font());
    const Places& at = places(painter.font());
    const auto left = [&](double width) {
        if (alignment & Qt::AlignRight)
            return rect.right() - width;
        if (alignment & Qt::AlignHCenter)
            return rect.center().x() - width / 2;
        return rect.left();
    };
    const double oldLeft = left(at.fromX.last());
    const double newLeft = left(at.toX.last());
    // Without top or bottom alignment the line is centred by its ascent and descent: with 12 and 4
    // around a centre of 10, the baseline is 14 and the line spans 2 to 18.
    const double baseline = (alignment & Qt::AlignTop) ? rect.top() + metrics.ascent()
        : (alignment & Qt::AlignBottom)                    ? rect.bottom() - metrics.descent()
                                                            : rect.center().y() + (metrics.ascent() - metrics.descent()) / 2;
    // Characters roll within the line, as in a counter's window.
    const double travel = metrics.height() * travelShare * (down_ ? -1 : 1);
    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
    // A curve may overshoot 1. Positions follow the raw progress, while opacities use this clamped
    // share to stay between 0 and 1.
    const double t = std::clamp(progress, 0.0, 1.0);
    // The fades multiply the opacity the owner had set, so a dimmed owner's text stays dimmed as
    // it rolls.
    const double opacity = painter.opacity();
    for (const Slot& slot : slots(from_, to_)) {
        // The 0 for a missing side is never drawn: each branch below uses only the positions its
        // slot has.
        const double oldX = slot.from >= 0 ? oldLeft + at.fromX[slot.from] : 0;
        const double newX = slot.to >= 0 ? newLeft + at.toX[slot.to] : 0;
        if (slot.from >= 0 && slot.to >= 0) {
            painter.setOpacity(opacity);
            painter.drawText(QPointF(oldX + (newX - oldX) * progress, baseline), QString(to_[slot.to]));
        } else if (slot.from >= 0) {
            painter.setOpacity(opacity * (1 - t));
            painter.drawText(QPointF(oldX, baseline - travel * progress), QString(from_[slot.from]));
        } else {
            painter.setOpacity(opacity * t);
            painter.drawText(QPointF(newX, baseline + travel * (1 - progress)), QString(to_[slot.to]));
        }
    }
    painter.restore();
}
