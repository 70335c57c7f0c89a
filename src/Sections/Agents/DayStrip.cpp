/*
 * Condenses a day's slots into runs and draws runs as white capsules on a faint track. Slot lists
 * go through runs(), and bright() judges each run; the caller turns the results into bars with
 * their own alpha for paint(), which scales slots to pixels through runRect().
 */
#include "Sections/Agents/DayStrip.h"

#include "Motion/Motion.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

QList<DayStrip::Run> DayStrip::runs(const QList<qint64>& slots)
{
    QList<Run> found;
    for (const qint64 slot : slots) {
        // Start plus count is the first slot after the run, so a touching or repeated slot joins
        // it: 10, 11, 11, 13 give (10, 2) and (13, 1).
        if (!found.isEmpty() && found.last().start + found.last().count >= slot) {
            Run& last = found.last();
            last.count = std::max(last.count, slot - last.start + 1);
        } else {
            found.append({slot, 1});
        }
    }
    return found;
}

QRectF DayStrip::runRect(double width, double height, double start, double count)
{
    const double w = std::max(width * count / 144, 5.0);
    // In a strip 288 wide, slot 143 would start at 286; it is moved back to 283 so its minimum
    // width of 5 fits.
    const double x = std::min(width * start / 144, width - 5);
    return QRectF(x, 0, w, height);
}

QRectF DayStrip::runRect(double width, double height, const Run& run)
{
    return runRect(width, height, double(run.start), double(run.count));
}

// A run over slots 40 to 47 sums to 48 and so stays bright until now passes 49.
bool DayStrip::bright(const Run& run, bool live, qint64 now) { return live && run.start + run.count >= now - 1; }

void DayStrip::paint(QPainter& painter, const QRectF& strip, const QList<Bar>& bars)
{
    const double radius = strip.height() / 2;
    QPainterPath clip;
    clip.addRoundedRect(strip, radius, radius);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipPath(clip);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(1, 1, 1, 0.12f));
    painter.drawRoundedRect(strip, radius, radius);
    for (const Bar& bar : bars) {
        if (bar.alpha <= Motion::invisible)
            continue;
        const QRectF rect = runRect(strip.width(), strip.height(), bar.start, bar.count).translated(strip.topLeft());
        painter.setBrush(QColor::fromRgbF(1, 1, 1, float(std::clamp(bar.alpha, 0.0, 1.0))));
        const double r = std::min(radius, rect.width() / 2);
        painter.drawRoundedRect(rect, r, r);
    }
    painter.restore();
}
