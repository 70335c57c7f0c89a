#include "Sections/Home/HomeRow.h"

#include "Island/NotchState.h"
#include "Kit/SmoothCorners.h"
#include "Model/AppLanguage.h"
#include "Model/Config.h"
#include "Model/Font.h"
#include "Model/HomeLayout.h"
#include "Motion/Motion.h"
#include "Motion/Slices.h"
#include "Sections/Home/RowDrag.h"
#include "Sections/Home/WidgetSlot.h"

#include <QPainter>

#include <map>

namespace {

constexpr int margin = WidgetSlot::margin;

} // namespace

HomeRow::HomeRow(NotchState& state, Config& config, RowDrag& drag, QWidget* parent)
    : QWidget(parent), state_(state), config_(config), drag_(drag)
{
    setAttribute(Qt::WA_TranslucentBackground);
    edit_.snap(state_.editing() ? 1.0 : 0.0);
}

double HomeRow::contentWidth(const QList<Widget>& widgets)
{
    double sum = 0;
    for (const Widget widget : widgets)
        sum += HomeLayout::widgetWidth(widget);
    return widgets.isEmpty() ? 0 : sum + HomeLayout::gap * double(widgets.size() - 1);
}

double HomeRow::leading() const { return margin + std::max(0.0, (width() - 2.0 * margin - contentWidth(widgets_)) / 2); }

QSize HomeRow::sizeHint() const
{
    return QSize(int(std::ceil(HomeLayout::width(widgets_))) + 2 * margin, int(HomeLayout::widgetHeight) + 2 * margin);
}

QString HomeRow::hint() const
{
    return state_.editing() ? L("Drag widgets here", "Перетащите сюда виджеты")
                            : L("Right-click the island and choose “Edit widgets”",
                                  "Нажмите на остров правой кнопкой и выберите «Изменить разделы»");
}

void HomeRow::sync()
{
    // Building a widget may lay out the whole window (a hidden widget's picture does), and the
    // row's own resize then asks for another pass: it runs after this one, never inside it.
    if (syncing_) {
        resync_ = true;
        return;
    }
    syncing_ = true;
    do {
        resync_ = false;
        arrange();
    } while (resync_);
    syncing_ = false;
}

void HomeRow::arrange()
{
    const QList<Widget> widgets = state_.homeWidgets();
    if (widgets != widgets_) {
        widgets_ = widgets;
        updateGeometry();
    }
    edit_.set(state_.editing() ? 1.0 : 0.0);

    // Match slots by widget and occurrence, so a twin never takes its sibling's view.
    std::map<std::pair<Widget, int>, WidgetSlot*> kept;
    for (WidgetSlot* slot : slots_)
        kept[{slot->widget(), slot->occurrence()}] = slot;
    QList<WidgetSlot*> next;
    QList<WidgetSlot*> entering;
    std::map<Widget, int> seen;
    const double x0 = leading();
    double x = 0;
    const std::optional<int> from = drag_.carried();
    for (int i = 0; i < widgets_.size(); ++i) {
        const Widget widget = widgets_[i];
        const int occurrence = seen[widget]++;
        WidgetSlot* slot = nullptr;
        if (auto found = kept.find({widget, occurrence}); found != kept.end()) {
            slot = found->second;
            kept.erase(found);
            if (!from && slot->shiftTarget() != 0)
                slot->settle(x0 + x);
            else
                slot->setBase(x0 + x);
        } else {
            slot = new WidgetSlot(widget, occurrence, state_, config_, drag_, this);
            connect(slot, &WidgetSlot::moved, this, qOverload<>(&QWidget::update));
            withoutAnimation([&] { slot->setBase(x0 + x); });
            slot->show();
            entering.append(slot);
        }
        slot->setPlace(i, widgets_);
        if (from)
            slot->setShift(RowDrag::shift(widgets_, i, *from, state_.liftTarget(), state_.liftRemoving()));
        slot->sync();
        next.append(slot);
        x += HomeLayout::widgetWidth(widget) + HomeLayout::gap;
    }
    // Slots come and go along the change that added or removed them; one may go while it
    // handles its own click (its minus button).
    for (WidgetSlot* slot : entering)
        slot->enter();
    for (auto& [key, slot] : kept)
        slot->leave();
    slots_ = next;

    // The outline marks where the carried widget lands, or the gap a gallery card opens.
    std::optional<Widget> outlined;
    double outlineX = 0;
    bool shown = true;
    if (from && *from < slots_.size()) {
        outlined = widgets_[*from];
        outlineX = x0 + RowDrag::middle(widgets_, *from) - HomeLayout::widgetWidth(*outlined) / 2
            + RowDrag::landing(widgets_, *from, state_.liftTarget());
        shown = !state_.liftRemoving();
    } else if (state_.pending() && !config_.widgets().contains(*state_.pending())) {
        const int at = int(std::clamp<qsizetype>(state_.pendingIndex(), 0, widgets_.size() - 1));
        outlined = widgets_[at];
        outlineX = x0 + RowDrag::middle(widgets_, at) - HomeLayout::widgetWidth(*outlined) / 2;
    }
    if (outlined != outlined_) {
        outlined_ = outlined;
        outlineX_.snap(outlineX);
        outlineShown_.snap(outlined && shown ? 1.0 : 0.0);
    } else if (outlined) {
        outlineX_.set(outlineX, Motion::soft);
        outlineShown_.set(shown ? 1.0 : 0.0, Motion::quick);
    }
    update();
    Q_EMIT laidOut();
}

std::optional<QRectF> HomeRow::outline() const
{
    if (!outlined_ || outlineShown_.value() <= Motion::invisible)
        return std::nullopt;
    return QRectF(outlineX_.value(), margin, HomeLayout::widgetWidth(*outlined_), HomeLayout::widgetHeight)
        .adjusted(-8, -8, 8, 8);
}

void HomeRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The widgets stay centred, moving along the change that resized the row.
    sync();
}

void HomeRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (slots_.isEmpty()) {
        painter.setFont(Font::inter(12, QFont::Medium));
        painter.setPen(QColor::fromRgbF(1, 1, 1, 0.45f));
        // The Russian hint is wider than an empty row: it wraps rather than being cut.
        painter.drawText(QRectF(rect()).adjusted(margin, margin, -margin, -margin),
            Qt::AlignCenter | Qt::TextWordWrap, hint());
        return;
    }
    const double dividers = 0.12 * (1 - std::clamp(edit_.value(), 0.0, 1.0));
    if (dividers > Motion::invisible) {
        // A divider stands in the middle of each gap, where the slots stand now.
        const double top = margin + (HomeLayout::widgetHeight - 100) / 2;
        for (qsizetype i = 1; i < slots_.size(); ++i) {
            const double x = slots_[i]->shownX() - HomeLayout::gap / 2;
            const QRectF divider(x - 0.5, top, 1, 100);
            Slices::paint(painter, divider, Slices::lineRows,
                [&] { painter.fillRect(divider, QColor::fromRgbF(1, 1, 1, float(dividers))); });
        }
    }
    if (const auto box = outline()) {
        // The dashes are costly to stroke and only move: drawn once per size.
        const QImage& dashes = outlinePicture(box->size(), painter.device()->devicePixelRatioF());
        painter.setOpacity(std::clamp(outlineShown_.value(), 0.0, 1.0));
        painter.drawImage(box->topLeft(), dashes);
    }
}

const QImage& HomeRow::outlinePicture(QSizeF size, double ratio)
{
    const QSize pixels = (size * ratio).toSize();
    if (outlinePicture_.size() == pixels && outlinePicture_.devicePixelRatio() == ratio)
        return outlinePicture_;
    outlinePicture_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    outlinePicture_.setDevicePixelRatio(ratio);
    outlinePicture_.fill(Qt::transparent);
    QPainter painter(&outlinePicture_);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(QColor::fromRgbF(1, 1, 1, 0.4f), 1.3);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::MiterJoin);
    pen.setMiterLimit(10);
    pen.setDashPattern({5 / 1.3, 6 / 1.3});
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // Stroked inside its border.
    painter.drawPath(SmoothCorners::path(QRectF(QPointF(0, 0), size).adjusted(0.65, 0.65, -0.65, -0.65), 20 - 0.65));
    return outlinePicture_;
}
