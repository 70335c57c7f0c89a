/*
 * Shows a content widget larger than its box along the chosen axes, either inside a QScrollArea
 * without visible bars or, when Showcase::folder() is set, as a plain child at the top left.
 * layOut() sizes the content, and runs at construction, on each resize and whenever the content
 * asks for a new layout. inSight() and within() let a caller find the part in view and the rows
 * that fall in it.
 */
#include "Kit/Scroll.h"

#include "Model/Showcase.h"

#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// A scroll view that only scrolls sideways takes an ordinary mouse wheel's turns as
// sideways too; without this a mouse could not move such a row at all.
class SidewaysWheel final : public QObject {
public:
    // The area is the parent, so the filter lives exactly as long as the area it points to.
    explicit SidewaysWheel(QScrollArea* area) : QObject(area), area_(area) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::Wheel)
            return false;
        auto* wheel = static_cast<QWheelEvent*>(event);
        const QPoint pixels = wheel->pixelDelta();
        const QPoint angle = wheel->angleDelta();
        // Events that already move sideways, or have no vertical turn, go on to the scroll area's
        // own handling.
        if (angle.x() != 0 || pixels.x() != 0 || angle.y() == 0)
            return false;
        QScrollBar* bar = area_->horizontalScrollBar();
        // Pixel deltas are used as they come. Otherwise a notch of 120 moves three single steps:
        // with a single step of 20, that is 60.
        const int step = pixels.y() != 0 ? pixels.y() : angle.y() * bar->singleStep() * 3 / 120;
        // Turning the wheel up gives a positive step and moves towards the start; the bar keeps
        // the value within its range.
        bar->setValue(bar->value() - step);
        return true;
    }

private:
    QScrollArea* area_;
};

}

Scroll::Scroll(Qt::Orientations axis, QWidget* content, QWidget* parent)
    : QWidget(parent), axis_(axis), content_(content)
{
    setAttribute(Qt::WA_TranslucentBackground);
    if (Showcase::folder()) {
        content->setParent(this);
    } else {
        area_ = new QScrollArea(this);
        area_->setFrameShape(QFrame::NoFrame);
        // A click into a list is not a request for the island's keyboard.
        area_->setFocusPolicy(Qt::NoFocus);
        area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The area must not resize the content itself, as layOut() decides its size.
        area_->setWidgetResizable(false);
        area_->viewport()->setAutoFillBackground(false);
        area_->setWidget(content);
        // The scroll view paints its content's background; the island behind should show.
        content->setAutoFillBackground(false);
        if (axis == Qt::Horizontal)
            area_->viewport()->installEventFilter(new SidewaysWheel(area_));
    }
    content->installEventFilter(this);
    // Reparenting a widget hides it, so it has to be shown again.
    content->show();
    layOut();
}

QSize Scroll::contentSize(Qt::Orientations axis, QSize ideal, QSize box)
{
    // An axis that scrolls takes the content's own length, the other fills the box: sideways, an
    // ideal of 900 by 40 in a box of 300 by 60 becomes 900 by 60.
    return {axis & Qt::Horizontal ? ideal.width() : box.width(), axis & Qt::Vertical ? ideal.height() : box.height()};
}

QRect Scroll::inSight() const
{
    if (!content_)
        return {};
    // In the content's coordinates, so a row scrolled by 200 starts at x = 200. The intersection
    // drops any part of the box the content does not cover.
    return QRect(content_->mapFrom(this, QPoint(0, 0)), size()) & content_->rect();
}

std::pair<qsizetype, qsizetype> Scroll::within(qsizetype count, double start, double pitch, double from, double to)
{
    if (count <= 0 || pitch <= 0 || to < from)
        return {0, 0};
    // The result is a half-open range of indices. With start 0, pitch 50 and a view from 120 to
    // 260, it is {2, 6}, items 2 to 5. A view past the end clamps both bounds to `count`, which
    // leaves the range empty.
    const auto first = qsizetype(std::floor((from - start) / pitch));
    const auto end = qsizetype(std::floor((to - start) / pitch)) + 1;
    return {std::clamp<qsizetype>(first, 0, count), std::clamp<qsizetype>(end, 0, count)};
}

void Scroll::layOut()
{
    if (!content_)
        return;
    if (area_)
        area_->setGeometry(rect());
    QSize ideal = content_->sizeHint().expandedTo(content_->minimumSizeHint()).expandedTo(content_->minimumSize());
    // Wrapped content is only as tall as its width makes it, and in a vertical scroll that width
    // is the box's.
    if (axis_ == Qt::Vertical && content_->hasHeightForWidth())
        ideal.setHeight(content_->heightForWidth(width()));
    content_->resize(contentSize(axis_, ideal, size()));
    if (!area_)
        content_->move(0, 0);
}

void Scroll::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOut();
}

bool Scroll::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == content_ && event->type() == QEvent::LayoutRequest)
        layOut();
    // The event is passed on rather than consumed, so the content still handles its own layout
    // request.
    return QWidget::eventFilter(watched, event);
}
