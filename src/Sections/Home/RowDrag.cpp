/*
 * Turns pointer moves into a lifted slot, a target place and finally a new widget order. change
 * starts or continues a drag and writes it to the state; end either removes the widget or starts
 * its flight; land, run by the scheduler or the destructor, commits the order. The static
 * functions are plain geometry over a row. row_ and index_ stay as they were when the drag began,
 * and generation_ tells a current landing from a superseded one.
 */
#include "Sections/Home/RowDrag.h"

#include "Island/NotchState.h"
#include "Model/Config.h"
#include "Model/HomeLayout.h"
#include "Motion/Motion.h"
#include "Motion/Transaction.h"

#include <algorithm>

RowDrag::RowDrag(NotchState& state, Config& config) : state_(state), config_(config) {}

RowDrag::~RowDrag()
{
    if (landing_.pending())
        land(generation_);
}

double RowDrag::middle(const QList<Widget>& row, int i)
{
    // With widths 100 and 200 and a gap of 41, slot 1 is centred at 141 + 100 = 241.
    double x = 0;
    for (int k = 0; k < i; ++k)
        x += HomeLayout::widgetWidth(row[k]) + HomeLayout::gap;
    return x + HomeLayout::widgetWidth(row[i]) / 2;
}

QList<Widget> RowDrag::moved(QList<Widget> row, int from, int to)
{
    const Widget widget = row.takeAt(from);
    // The list is one shorter here, so size() means the end: A B C with 0 moved to 2 gives B C,
    // then B C A.
    row.insert(std::clamp<qsizetype>(to, 0, row.size()), widget);
    return row;
}

double RowDrag::landing(const QList<Widget>& row, int index, int target)
{
    const qsizetype at = std::clamp<qsizetype>(target, 0, row.size() - 1);
    return middle(moved(row, index, int(at)), int(at)) - middle(row, index);
}

double RowDrag::shift(const QList<Widget>& row, int index, int from, int target, bool removing)
{
    if (index == from || from < 0 || from >= row.size())
        return 0;
    const double step = HomeLayout::widgetWidth(row[from]) + HomeLayout::gap;
    // Each side moves half a step inwards, which together closes the whole gap the carried slot
    // leaves.
    if (removing)
        return from >= index ? step / 2 : -step / 2;
    // Carrying slot 0 to place 2 slides slots 1 and 2 one step left.
    if (from < index && index <= target)
        return -step;
    if (target <= index && index < from)
        return step;
    return 0;
}

int RowDrag::target(const QList<Widget>& row, int index, double dx)
{
    const double centre = middle(row, index) + dx;
    int count = 0;
    // Skipping the carried slot keeps the result within 0 to size - 1, the index moved expects.
    // With centres 50, 191 and 332, slot 0 moved by 150 reaches 200, passes only 191 and gets
    // place 1.
    for (int j = 0; j < row.size(); ++j)
        if (j != index && centre > middle(row, j))
            ++count;
    return count;
}

std::optional<int> RowDrag::carried() const
{
    if (index_ < 0 || index_ >= row_.size() || state_.lifted() != row_[index_])
        return std::nullopt;
    return index_;
}

void RowDrag::change(const QList<Widget>& row, int index, QSizeF translation, QPointF pointer)
{
    if (index < 0 || index >= row.size())
        return;
    const Widget widget = row[index];
    if (carried() != index || row_ != row) {
        // A new drag: a landing still in flight is superseded.
        landing_.cancel();
        ++generation_;
        row_ = row;
        index_ = index;
        withoutAnimation([&] {
            state_.setLiftTarget(index);
            state_.liftOrigin = QPointF(state_.rowFrame.left() + middle(row_, index), state_.rowFrame.center().y());
            state_.setLiftRemoving(false);
            state_.setLiftLanding(false);
            state_.setLifted(widget);
        });
    }
    withoutAnimation([&] { state_.setLiftOffset(translation); });
    const bool removing = removes(pointer.y(), state_.rowFrame);
    if (removing != state_.liftRemoving())
        withAnimation(Motion::soft, [&] { state_.setLiftRemoving(removing); });
    // Over the removal zone the last target stays as it was.
    if (!removing) {
        const int next = target(row_, index_, translation.width());
        if (next != state_.liftTarget())
            withoutAnimation([&] { state_.setLiftTarget(next); });
    }
}

void RowDrag::end(int index)
{
    // A second end during the flight must not schedule another landing.
    if (carried() != index || state_.liftLanding())
        return;
    const Widget widget = row_[index_];
    if (state_.liftRemoving()) {
        withAnimation(Motion::soft, [&] {
            config_.set(widget, false);
            state_.setLifted(std::nullopt);
            state_.setLiftOffset(QSizeF(0, 0));
            state_.setLiftRemoving(false);
        });
        index_ = -1;
        return;
    }
    withAnimation(Motion::soft, [&] {
        state_.setLiftOffset(QSizeF(landing(row_, index_, state_.liftTarget()), 0));
        state_.setLiftLanding(true);
    });
    const quint64 generation = generation_;
    landing_ = Scheduler::shared().after(landingSeconds, [this, generation] { land(generation); });
}

void RowDrag::land(quint64 generation)
{
    landing_.cancel();
    if (generation != generation_ || !carried())
        return;
    const QList<Widget> placed = moved(row_, index_, state_.liftTarget());
    const Widget widget = row_[index_];
    index_ = -1;
    // The flight has already brought the widget to its place, so the new order and the zeroed
    // offset must take effect together without animation, or it would appear to move twice.
    withoutAnimation([&] {
        // The carried slot moves alone, so a twin widget keeps its own place; a row changed
        // meanwhile by other means takes the widget at its target the ordinary way.
        if (config_.widgets() == row_) {
            if (placed != row_)
                config_.setWidgets(placed);
        } else {
            config_.place(widget, state_.liftTarget());
        }
        state_.setLifted(std::nullopt);
        state_.setLiftOffset(QSizeF(0, 0));
        state_.setLiftLanding(false);
    });
}
