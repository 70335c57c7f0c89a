/*
 * Wraps the one view that belongs to a Widget value and keeps it stretched over the whole body.
 * The constructor picks the view, hands it the shared services it needs and passes their change
 * signals to watch; settings changes are forwarded as changed. The body is larger than the
 * widget's nominal size by the view's contents margins, so setAside and the constructor both
 * account for room(). setAside parks the body out of reach without destroying its view, and
 * setPictured holds the pulse service's watch only while it is wanted.
 */
#include "Sections/Home/WidgetBody.h"

#include "Kit/SmoothCorners.h"
#include "Model/Config.h"
#include "Model/Font.h"
#include "Model/HomeLayout.h"
#include "Sections/Home/Widgets/UsageWidget.h"
#include "Sections/Home/Widgets/WeekWidget.h"
#include "Sections/Home/Widgets/ClipsWidget.h"
#include "Sections/Home/Widgets/MirrorWidget.h"
#include "Sections/Home/Widgets/NotesWidget.h"
#include "Sections/Home/Widgets/PlayerWidget.h"
#include "Sections/Home/Widgets/PulseWidget.h"
#include "Sections/Home/Widgets/ShortcutsWidget.h"
#include "Sections/Home/Widgets/TasksWidget.h"
#include "Sections/Home/Widgets/TimerWidget.h"
#include "Sections/Home/Widgets/TrayWidget.h"
#include "Sections/Home/Widgets/VolumeWidget.h"
#include "Sections/Home/Widgets/WeatherWidget.h"
#include "Services/Agenda.h"
#include "Services/AudioOutput.h"
#include "Services/Battery.h"
#include "Services/Camera.h"
#include "Services/Clipboard.h"
#include "Services/Media.h"
#include "Services/Mixer.h"
#include "Services/Pomodoro.h"
#include "Services/Pulse.h"
#include "Services/Shelf.h"
#include "Services/Tasks.h"
#include "Services/Usage.h"
#include "Services/Weather.h"

#include <QApplication>
#include <QPainter>

WidgetBody::WidgetBody(Widget widget, NotchState& state, Config& config, QWidget* parent) : QWidget(parent), widget_(widget)
{
    setAttribute(Qt::WA_TranslucentBackground);
    // There is no default case: a value not listed creates no view, and paintEvent then draws a
    // plain tile with the widget's title.
    switch (widget) {
    case Widget::week:
        view_ = new WeekWidget(Qt::white, this);
        watch(Agenda::shared(), &Agenda::changed);
        break;
    case Widget::usage:
        view_ = new UsageWidget(Usage::shared(), this);
        watch(Usage::shared(), &Usage::changed);
        break;
    case Widget::notes:
        view_ = new NotesWidget(config, this);
        break;
    case Widget::volume:
        view_ = new VolumeWidget(state, AudioOutput::shared(), Mixer::shared(), this);
        watch(AudioOutput::shared(), &AudioOutput::changed);
        watch(Mixer::shared(), &Mixer::changed);
        break;
    case Widget::shortcuts:
        view_ = new ShortcutsWidget(config, this);
        break;
    case Widget::tasks:
        view_ = new TasksWidget(Tasks::shared(), this);
        watch(Tasks::shared(), &Tasks::changed);
        break;
    case Widget::tray:
        view_ = new TrayWidget(state, Shelf::shared(), config, this);
        watch(Shelf::shared(), &Shelf::changed);
        break;
    case Widget::clips:
        view_ = new ClipsWidget(Clipboard::shared(), this);
        watch(Clipboard::shared(), &Clipboard::changed);
        break;
    case Widget::weather:
        view_ = new WeatherWidget(Weather::shared(), config, this);
        watch(Weather::shared(), &Weather::changed);
        break;
    case Widget::mirror:
        view_ = new MirrorWidget(Camera::shared(), this);
        watch(Camera::shared(), &Camera::changed);
        break;
    case Widget::player:
        view_ = new PlayerWidget(Media::shared(), config, this);
        watch(Media::shared(), &Media::changed);
        break;
    case Widget::pulse:
        view_ = new PulseWidget(Pulse::shared(), Battery::shared(), QColor::fromRgbF(0.3f, 0.87f, 0.5f),
            QColor::fromRgbF(1.0f, 0.72f, 0.22f), this);
        watch(Pulse::shared(), &Pulse::changed);
        watch(Battery::shared(), &Battery::changed);
        break;
    case Widget::timer:
        view_ = new TimerWidget(Pomodoro::shared(), this);
        watch(Pomodoro::shared(), &Pomodoro::changed);
        break;
    }
    // The settings feed the notes, the shortcuts, the weather's units and the player's look;
    // the row's own order shows in no widget.
    connect(&config, &Config::changed, this, [this](Config::Key key) {
        if (key != Config::Key::widgets)
            Q_EMIT changed();
    });
    // Must follow the switch, since room() reads the new view's margins. With margins of 6 on each
    // side, a 200 by 150 widget gets a body of 212 by 162.
    resize(sizeHint().grownBy(room()));
    // A widget set aside is not typed into, even by moving the keyboard's focus along.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // clearFocus makes this signal fire again with a null now, which the test stops.
        if (aside_ && now && isAncestorOf(now))
            now->clearFocus();
    });
}

// Gives back a watch still held, so the shared service's watch and unwatch calls stay paired.
WidgetBody::~WidgetBody() { setPictured(false); }

void WidgetBody::setPictured(bool pictured)
{
    // Repeated calls with the same value must not watch or unwatch twice; for widgets other than
    // the pulse nothing is ever held.
    if (pictured == pictured_ || widget_ != Widget::pulse)
        return;
    pictured_ = pictured;
    if (pictured)
        Pulse::shared().watch();
    else
        Pulse::shared().unwatch();
}

// place is where the widget proper starts, not the body: with left and top margins of 6, a place
// of (100, 50) puts the body at (94, 44). Coming back restores the position but not the keyboard
// focus.
void WidgetBody::setAside(bool aside, QPoint place)
{
    aside_ = aside;
    // Far past any parent's edge: a child is drawn and reached only within its parent.
    move(aside ? QPoint(-32000, -32000) : place - QPoint(room().left(), room().top()));
    if (aside) {
        // Focus elsewhere in the application is left alone.
        if (QWidget* focused = QApplication::focusWidget(); focused && isAncestorOf(focused))
            focused->clearFocus();
        // A move sends no leave: what the pointer rested on would keep its hover look.
        QList<QWidget*> parts = findChildren<QWidget*>();
        parts.prepend(this);
        // Walked backwards so that inner parts get their leave before the parts holding them, and
        // the body itself last.
        for (auto part = parts.crbegin(); part != parts.crend(); ++part) {
            if ((*part)->underMouse()) {
                QEvent leave(QEvent::Leave);
                // Delivered before the call returns, so the event can live on the stack.
                QCoreApplication::sendEvent(*part, &leave);
            }
        }
    }
}

QMargins WidgetBody::room() const { return view_ ? view_->contentsMargins() : QMargins(); }

QSize WidgetBody::sizeHint() const
{
    // The nominal size without room(), so layouts that use it ignore the margins.
    return QSize(int(HomeLayout::widgetWidth(widget_)), int(HomeLayout::widgetHeight));
}

void WidgetBody::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The view covers the margins too and keeps its content inside them by its own contents
    // margins.
    if (view_)
        view_->setGeometry(rect());
}

void WidgetBody::paintEvent(QPaintEvent*)
{
    // With a view present, the view does all the drawing.
    if (view_)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF tile = QRectF(rect()).adjusted(2, 2, -2, -2);
    painter.fillPath(SmoothCorners::path(tile, 15), QColor::fromRgbF(1, 1, 1, 0.05f));
    painter.setFont(Font::inter(12, QFont::Medium));
    painter.setPen(QColor::fromRgbF(1, 1, 1, 0.35f));
    painter.drawText(tile, Qt::AlignCenter, title(widget_));
}
