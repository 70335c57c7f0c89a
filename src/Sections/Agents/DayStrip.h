#pragma once

#include <QList>
#include <QRectF>
#include <QtGlobal>

class QPainter;

// One day as a bar of 144 ten-minute slots, with the runs of slots in which an agent worked.
namespace DayStrip {

struct Run {
    qint64 start = 0;
    qint64 count = 0;
    bool operator==(const Run&) const = default;
};

// Ascending slots joined into runs; a slot below the last run's start changes nothing.
QList<Run> runs(const QList<qint64>& slots);
// A run's capsule in a strip `width` wide and `height` high at the origin: at least 5 wide, and
// never starting past width - 5. Start and count may be fractional while a run moves.
QRectF runRect(double width, double height, double start, double count);
QRectF runRect(double width, double height, const Run& run);
// A live agent's current run (reaching the slot before `now` or later) is bright.
bool bright(const Run& run, bool live, qint64 now);

// A run as it is drawn at one moment: where it stands (in slots) and how white it is.
struct Bar {
    double start = 0;
    double count = 0;
    double alpha = 0;
};

void paint(QPainter& painter, const QRectF& strip, const QList<Bar>& bars);

} // namespace DayStrip
