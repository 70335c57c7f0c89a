/*
 * Divides the width into equal segments and draws, labels and hit-tests them through the same
 * segment() geometry. A release over a segment stores the choice and then emits picked();
 * setChosen() called from outside only stores and repaints. fit() picks the shared label size,
 * which labelFont() and shownTitle() then use, so it has to run before they do.
 */
#include "Settings/Controls/SegmentedPicker.h"

#include "Settings/Controls/LabelFit.h"
#include "Model/SystemFont.h"
#include "Settings/Window/SettingsPalette.h"

#include <QMouseEvent>
#include <QPainter>

SegmentedPicker::SegmentedPicker(const QStringList& titles, int width, QWidget* parent)
    : QWidget(parent), titles_(titles)
{
    setFixedSize(width, 26);
    setCursor(Qt::PointingHandCursor);
    // A hidden widget gets its resize event only when shown, so the size is worked out here for
    // callers that ask earlier.
    fit();
}

void SegmentedPicker::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fit();
}

void SegmentedPicker::fit()
{
    // The segments are equally wide, so the first one's label box stands for them all. Measuring
    // in the chosen weight means a new choice needs no new fit.
    const double room = titles_.isEmpty() ? width() : labelBox(0).width();
    labelSize_ = LabelFit::size(12, QFont::DemiBold, titles_, room, 9.5);
}

void SegmentedPicker::setChosen(std::optional<int> index)
{
    // An index outside the titles counts as no choice, so paintEvent() can use *chosen_ unchecked.
    if (index && (*index < 0 || *index >= titles_.size()))
        index.reset();
    chosen_ = index;
    update();
}

QRectF SegmentedPicker::segment(int index) const
{
    // Width 204 with four titles gives (204 - 4) / 4 = 50, so segment 2 starts at 102. The max
    // avoids dividing by zero when there are no titles.
    const double width = (this->width() - 4.0) / std::max<qsizetype>(1, titles_.size());
    return QRectF(2 + index * width, 2, width, height() - 4);
}

QRectF SegmentedPicker::labelBox(int index) const { return segment(index).adjusted(5, 0, -5, 0); }

QFont SegmentedPicker::labelFont(bool chosen) const
{
    return SystemFont::of(labelSize_, chosen ? QFont::DemiBold : QFont::Medium);
}

QString SegmentedPicker::shownTitle(int index) const
{
    return LabelFit::shown(labelFont(chosen_ == index), titles_.value(index), labelBox(index).width());
}

std::optional<int> SegmentedPicker::segmentAt(QPointF point) const
{
    // Neighbours share an edge and contains() includes it, so a point right on it goes to the left
    // one.
    for (int i = 0; i < titles_.size(); ++i)
        if (segment(i).contains(point))
            return i;
    return std::nullopt;
}

void SegmentedPicker::mouseReleaseEvent(QMouseEvent* event)
{
    const std::optional<int> index = segmentAt(event->position());
    if (!index || !isEnabled())
        return;
    // Stored before the signal, so a slot reading chosen() sees the new index. Picking the chosen
    // segment again is reported too.
    setChosen(index);
    Q_EMIT picked(*index);
}

void SegmentedPicker::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(isEnabled() ? 1 : 0.45);
    const QRectF box = QRectF(rect());
    painter.setPen(Qt::NoPen);
    painter.setBrush(SettingsPalette::primary(0.07));
    painter.drawRoundedRect(box, 7, 7);
    if (chosen_) {
        const QRectF pill = segment(*chosen_);
        painter.setBrush(QColor(0, 0, 0, 22));
        painter.drawRoundedRect(pill.translated(0, 0.6), 5.5, 5.5);
        painter.setBrush(SettingsPalette::dark() ? QColor::fromRgbF(1, 1, 1, 0.22f) : QColor(Qt::white));
        painter.drawRoundedRect(pill, 5.5, 5.5);
    }
    for (int i = 0; i < titles_.size(); ++i) {
        const bool on = chosen_ == i;
        // A divider stands only between two unchosen segments: with 1 chosen out of four, only the
        // one before segment 3 is drawn.
        if (i > 0 && !on && chosen_ != i - 1) {
            const QRectF at = segment(i);
            painter.fillRect(QRectF(at.left() - 0.5, at.top() + 5, 1, at.height() - 10), SettingsPalette::primary(0.12));
        }
        painter.setFont(labelFont(on));
        painter.setPen(SettingsPalette::primary(on ? 1 : 0.75));
        painter.drawText(labelBox(i), Qt::AlignCenter, shownTitle(i));
    }
}
