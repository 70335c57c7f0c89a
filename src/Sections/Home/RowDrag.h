#pragma once

#include "Model/Choices.h"
#include "Platform/Scheduler.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

class Config;
class NotchState;

// Carrying a slot of the Home row to another place or off the row. The drag lives in the
// island's state, which the island's root view draws from; this keeps which slot is carried.
// A row may hold a widget twice, so a slot is its position in the row as drawn when the drag
// began, never just its widget.
class RowDrag {
public:
    RowDrag(NotchState& state, Config& config);
    // A landing still in flight is finished at once, so the new order is not lost.
    ~RowDrag();
    RowDrag(const RowDrag&) = delete;
    RowDrag& operator=(const RowDrag&) = delete;

    // How far below the row's bottom edge the pointer must be for letting go to remove.
    static constexpr double removeDepth = 44;
    // The flight of a let-go widget to its slot.
    static constexpr double landingSeconds = 0.27;

    // The x of the centre of slot `i`, from the row's leading edge.
    static double middle(const QList<Widget>& row, int i);
    // `row` with the element at `from` moved to `to` (clamped to the shortened list).
    static QList<Widget> moved(QList<Widget> row, int from, int to);
    // From the centre of slot `index` to the centre it takes once moved to `target`.
    static double landing(const QList<Widget>& row, int index, int target);
    // How far slot `index` slides while slot `from` is carried towards `target`.
    static double shift(const QList<Widget>& row, int index, int from, int target, bool removing);
    // The place slot `index` would take with its centre moved by `dx`: how many other slots'
    // centres lie left of it.
    static int target(const QList<Widget>& row, int index, double dx);
    static bool removes(double pointerY, const QRectF& rowFrame) { return pointerY > rowFrame.bottom() + removeDepth; }

    // The slot being carried, while one is.
    std::optional<int> carried() const;
    // Drag moves of slot `index` of `row`: the translation so far and the pointer, both in
    // the island's root coordinates.
    void change(const QList<Widget>& row, int index, QSizeF translation, QPointF pointer);
    // The drag of slot `index` ended.
    void end(int index);

private:
    void land(quint64 generation);

    NotchState& state_;
    Config& config_;
    QList<Widget> row_;
    int index_ = -1;
    quint64 generation_ = 0;
    Scheduler::Handle landing_;
};
