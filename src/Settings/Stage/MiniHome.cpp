/*
 * Lays out a centred row of small widget pictures taken from real, hidden widget views. paint()
 * drops the views that have left the list, then makes missing ones through entry() as it reaches
 * them, so the map follows the last list drawn. An event filter on the canvas switches the
 * pictures between live and idle as the canvas shows and hides, and a picture's refreshed signal
 * is passed on so the owner can draw again.
 */
#include "Settings/Stage/MiniHome.h"

#include "Model/AppLanguage.h"
#include "Model/HomeLayout.h"
#include "Sections/Home/BodyPicture.h"
#include "Sections/Home/WidgetBody.h"
#include "Model/SystemFont.h"

#include <QEvent>
#include <QPainter>

MiniHome::MiniHome(NotchState& state, Config& config, QWidget* canvas)
    : state_(state), config_(config), canvas_(canvas)
{
    canvas_->installEventFilter(this);
}

MiniHome::~MiniHome()
{
    for (auto& [widget, entry] : entries_)
        delete entry.body;
}

double MiniHome::widgetWidth(Widget widget) { return HomeLayout::widgetWidth(widget) * scale; }

double MiniHome::width(const QList<Widget>& widgets)
{
    if (widgets.isEmpty())
        return 0;
    // There is one gap fewer than widgets: three widgets give 26 plus their widths. The empty list
    // returns earlier, or the sum would be -13.
    double total = 13 * double(widgets.size() - 1);
    for (Widget widget : widgets)
        total += widgetWidth(widget);
    return total;
}

WidgetBody* MiniHome::body(Widget widget) const
{
    // Looks up without creating, unlike entry(), so asking about a widget that has not been drawn
    // gives null and leaves the map alone.
    const auto found = entries_.find(widget);
    return found == entries_.end() ? nullptr : found->second.body;
}

MiniHome::Entry& MiniHome::entry(Widget widget)
{
    // The map inserts an entry with null pointers for a new widget, and the null body is the sign
    // that the view is still to be made.
    Entry& entry = entries_[widget];
    if (!entry.body) {
        entry.body = new WidgetBody(widget, state_, config_, canvas_);
        entry.body->hide();
        entry.picture = new BodyPicture(*entry.body, entry.body, scale);
        // A view made now has missed earlier show and hide events, so it takes the canvas's
        // present visibility. Later changes reach it through setLive().
        entry.picture->setLive(canvas_->isVisible());
        entry.body->setPictured(canvas_->isVisible());
        connect(entry.picture, &BodyPicture::refreshed, this, &MiniHome::refreshed);
    }
    return entry;
}

void MiniHome::paint(QPainter& painter, const QRectF& box, const QList<Widget>& widgets, double opacity)
{
    // A widget that has left the row keeps no view that would still take pictures of it.
    std::erase_if(entries_, [&widgets](auto& item) {
        if (widgets.contains(item.first))
            return false;
        // Deletion waits for the event loop, so no view is destroyed in the middle of painting.
        // The entry goes at once, and a widget that comes back gets a new view.
        item.second.body->deleteLater();
        return true;
    });
    painter.save();
    // Multiplied with the painter's own opacity, so a fade set by the caller still applies.
    painter.setOpacity(painter.opacity() * opacity);
    if (widgets.isEmpty()) {
        painter.setFont(SystemFont::of(10, QFont::DemiBold));
        painter.setPen(QColor::fromRgbF(1, 1, 1, 0.4f));
        painter.drawText(box, Qt::AlignCenter, L("No widgets", "Нет виджетов"));
        painter.restore();
        return;
    }
    double x = box.center().x() - width(widgets) / 2;
    const double middle = box.center().y();
    for (qsizetype i = 0; i < widgets.size(); ++i) {
        if (i > 0) {
            // The divider is 1 wide with 6 on either side, which makes up the 13 that width()
            // counts for a gap.
            painter.fillRect(QRectF(x + 6, middle - 15, 1, 30), QColor::fromRgbF(1, 1, 1, 0.1f));
            x += 13;
        }
        const QPixmap picture = entry(widgets[i]).picture->picture();
        // The pixmap's size is taken in logical units, as its pixel height would put it off centre
        // on a high-density screen.
        painter.drawPixmap(QPointF(x, middle - picture.deviceIndependentSize().height() / 2), picture);
        x += widgetWidth(widgets[i]);
    }
    painter.restore();
}

void MiniHome::setLive(bool live)
{
    for (auto& [widget, entry] : entries_) {
        entry.picture->setLive(live);
        entry.body->setPictured(live);
    }
}

bool MiniHome::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == canvas_ && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        setLive(event->type() == QEvent::Show);
    // The event is passed on and not swallowed, so the canvas still handles its own show and hide.
    return QObject::eventFilter(watched, event);
}
