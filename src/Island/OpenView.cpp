#include "Island/OpenView.h"

#include "Island/InsideBar.h"
#include "Island/NotchState.h"
#include "Island/SectionViews.h"
#include "Model/AppLanguage.h"
#include "Model/Config.h"
#include "Model/Font.h"
#include "Motion/Motion.h"
#include "Motion/TransitionLayer.h"

#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QTimer>

namespace {

QString hintText() { return L("Drag to change the order", "Перетащите, чтобы поменять местами"); }

// Shows or hides `widget` with a fade along the change's own animation, or at once outside one.
void fade(QWidget* widget, bool shown)
{
    const auto& curve = Transaction::current();
    if (!curve) {
        widget->setVisible(shown);
        return;
    }
    TransitionLayer::play(widget, {BlurFade{0, 0, 1}, *curve}, shown);
}

} // namespace

OpenView::OpenView(NotchState& state, Config& config, QWidget* parent)
    : QWidget(parent), state_(state), config_(config)
{
    setAttribute(Qt::WA_TranslucentBackground);
    withoutAnimation([&] { sync(); });
    connect(&state_, &NotchState::changed, this, &OpenView::sync);
    connect(&config_, &Config::changed, this, [this](Config::Key key) {
        // The in-island bar comes and goes with a change of menu style along the soft curve.
        if (key == Config::Key::menuStyle)
            withAnimation(Motion::soft, [&] { sync(); });
        else
            sync();
    });
}

std::optional<OpenView::Hint> OpenView::hint(double openWidth, double notchWidth, bool hasNotch, double extraWidth,
    bool editing, qsizetype widgets)
{
    const double band = openWidth - 2 * (extraWidth + 22);
    const double width = hasNotch ? (openWidth - notchWidth) * 0.5 - (extraWidth + 22) - 8 : band;
    if (!editing || widgets < 2 || width < 210)
        return std::nullopt;
    return Hint{width, band};
}

QRectF OpenView::barFrame(double openWidth, double notchHeight, bool hasNotch)
{
    return {14, 0, openWidth - 28, hasNotch ? notchHeight : 34};
}

namespace {

// What a rehearsal draws one a turn: the section's children that are not hidden, going down
// while there is only one, so that no turn draws much more than one widget of the row.
QList<QPointer<QWidget>> partsOf(QWidget* section)
{
    QList<QWidget*> parts{section};
    for (;;) {
        QList<QWidget*> children = parts.front()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        children.removeIf([](const QWidget* child) { return child->isHidden(); });
        if (parts.size() != 1 || children.isEmpty())
            break;
        parts = children;
    }
    return {parts.begin(), parts.end()};
}

// Draws the first of `parts` now and the next on the next turn, unless `owner` has gone; the
// section goes with the last.
void drawParts(QObject* owner, QPointer<QWidget> host, QList<QPointer<QWidget>> parts, double ratio)
{
    parts.removeIf([](const QPointer<QWidget>& part) { return !part; });
    if (parts.isEmpty()) {
        delete host;
        return;
    }
    QWidget* part = parts.takeFirst();
    QImage scratch((QSizeF(part->size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    scratch.setDevicePixelRatio(ratio);
    scratch.fill(Qt::transparent);
    part->render(&scratch, QPoint(), QRegion(), QWidget::DrawChildren);
    if (parts.isEmpty())
        delete host;
    else
        QTimer::singleShot(0, owner, [owner, host, parts, ratio] { drawParts(owner, host, parts, ratio); });
}

} // namespace

void OpenView::rehearse(QObject* owner, NotchState& state, Pane pane, double ratio)
{
    // The section goes with its drawing's end or with `owner`, never with a call still queued
    // when the program ends: the application frees those holding its event queue, which
    // deleting a widget takes too, and the program would never end.
    auto* host = new QWidget;
    QObject::connect(owner, &QObject::destroyed, host, [host] { delete host; });
    QWidget* section = SectionViews::make(pane, state, host);
    if (!section) {
        delete host;
        return;
    }
    section->resize(state.contentSize().toSize().grownBy(section->contentsMargins()));
    // Making the section and drawing it at once would take one turn of some 50 ms.
    QTimer::singleShot(0, owner, [owner, host = QPointer<QWidget>(host), parts = partsOf(section), ratio] {
        drawParts(owner, host, parts, ratio);
    });
}

QWidget* OpenView::makeSection()
{
    if (QWidget* view = SectionViews::make(shownPane_, state_, this))
        return view;
    // A pane without a view shows an empty area of its own size.
    auto* area = new QWidget(this);
    area->setAttribute(Qt::WA_TranslucentBackground);
    return area;
}

void OpenView::setTrayCount(int count)
{
    trayCount_ = count;
    if (bar_)
        bar_->setTrayCount(count);
}

void OpenView::sync()
{
    const Pane pane = state_.activePane();
    const bool dropping = state_.dropping();
    const std::optional<Pane> shown = dropping ? std::nullopt : std::optional<Pane>(pane);
    if (!section_ || shown != shownPane_ || dropping != dropping_) {
        const Transition focus = Motion::focus();
        if (section_) {
            focus.remove(section_);
            section_->deleteLater();
        }
        shownPane_ = shown;
        dropping_ = dropping;
        section_ = makeSection();
        // A section that changes the room it asks for is placed again.
        section_->installEventFilter(this);
        // The room round a section's content may reach under the bar, which keeps the pointer.
        if (bar_)
            bar_->raise();
        layOut();
        if (Transaction::current())
            focus.insert(section_);
        else
            section_->show();
    }

    if (state_.showsBar() != (bar_ && bar_->isVisibleTo(this))) {
        if (!bar_) {
            bar_ = new InsideBar(state_, config_, this);
            bar_->setTrayCount(trayCount_);
            bar_->hide();
            layOut();
        }
        fade(bar_, state_.showsBar());
    }
    const auto hinted = hint(state_.openSize().width(), state_.notch().width(), state_.hasNotch(),
        config_.usedExtraWidth(), state_.editing(), state_.homeWidgets().size());
    hintShown_.set(hinted ? 1.0 : 0.0);
    layOut();
}

void OpenView::layOut()
{
    const QSizeF content = state_.contentSize();
    // A section may ask for room round its content box (its contents margins) to draw into.
    if (section_)
        section_->setGeometry(QRectF(QPointF((width() - content.width()) / 2, state_.topInset()), content)
                                  .toAlignedRect()
                                  .marginsAdded(section_->contentsMargins()));
    if (bar_)
        bar_->setGeometry(barFrame(width(), state_.notch().height(), state_.hasNotch()).toAlignedRect());
    update();
}

bool OpenView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == section_ && event->type() == QEvent::ContentsRectChange)
        layOut();
    return QWidget::eventFilter(watched, event);
}

void OpenView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void OpenView::paintEvent(QPaintEvent*)
{
    const double shown = std::clamp(hintShown_.value(), 0.0, 1.0);
    if (shown <= Motion::invisible)
        return;
    const auto hinted = hint(width(), state_.notch().width(), state_.hasNotch(), config_.usedExtraWidth(), true, 2);
    if (!hinted)
        return;
    const double height = state_.hasNotch() ? state_.notch().height() : 30;
    const QRectF box((width() - hinted->band) / 2, 0, hinted->width, height);
    QPainter painter(this);
    painter.setOpacity(shown);
    painter.setFont(Font::inter(11.5, QFont::Medium));
    painter.setPen(QColor::fromRgbF(1, 1, 1, 0.6f));
    const QString line = painter.fontMetrics().elidedText(hintText(), Qt::ElideRight, int(box.width()));
    painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, line);
}
