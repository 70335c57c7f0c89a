/*
 * Collects an event's title, start, length and all-day flag and hands them to Agenda. Edits from
 * the steppers, the switch and the title field all end in refresh, which brings the children in
 * line with the form's state. The start and the length are what is stored, in minutes, and the end
 * is derived from them. A save sets saving_, which blocks a second one until answered clears it
 * and either calls done_ or shows the failure label.
 */
#include "Sections/Calendar/EventForm.h"

#include "Island/NotchPanel.h"
#include "Model/AppLanguage.h"
#include "Model/Font.h"
#include "Platform/Clock.h"
#include "Sections/Calendar/TextButton.h"
#include "Sections/Calendar/TimeStepper.h"
#include "Services/Agenda.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>

#include <algorithm>

namespace {

// The title field's look: a rounded fill, and a rim while it has the keyboard.
class FieldLook final : public QWidget {
public:
    explicit FieldLook(QLineEdit* field, QWidget* parent) : QWidget(parent), field_(field)
    {
        // The look is wider than the field by 11 on each side and must not take clicks itself.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgbF(1, 1, 1, 0.12f));
        painter.drawRoundedRect(QRectF(rect()), 10, 10);
        // Read at paint time, so someone has to repaint this widget when the field's focus
        // changes; EventForm::eventFilter does.
        if (field_->hasFocus()) {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.5f), 1));
            painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 9.5, 9.5);
        }
    }

private:
    QLineEdit* field_;
};

} // namespace

// Integer division drops to the half hour already begun, then one half hour is added: 14:10 is
// 850, which gives 840 + 30 = 870, or 14:30. Exactly 14:30 gives 15:00. From 23:00 on the sum
// would be 1410 or more, and the cap holds it at 1380.
int EventForm::startMinutes(QTime now) { return std::min((now.hour() * 60 + now.minute()) / 30 * 30 + 30, 1380); }

bool EventForm::ready(const QString& title) { return !title.trimmed().isEmpty(); }

// Keeps the start within the day, from 0:00 to 23:45.
int EventForm::steppedStart(int start, int delta) { return std::min(1425, std::max(0, start + delta)); }

// Keeps the length between a quarter hour and twelve hours, so the end always falls after the
// start.
int EventForm::steppedLength(int length, int delta) { return std::min(720, std::max(15, length + delta)); }

// A start of 1410 with a length of 60 makes 1470, shown as 1439. This limit is for display; range
// works with the full length.
int EventForm::shownEnd(int start, int length) { return std::min(start + length, 1439); }

// A timed event may run past midnight: 23:30 with 60 minutes ends at 0:30 on the next day. For
// all-day events the start and length are ignored.
std::pair<QDateTime, QDateTime> EventForm::range(QDate day, int start, int length, bool allDay)
{
    const QDateTime midnight = day.startOfDay();
    if (allDay)
        return {midnight, midnight.addSecs(23 * 3600)};
    const QDateTime begin = midnight.addSecs(qint64(start) * 60);
    return {begin, begin.addSecs(qint64(length) * 60)};
}

EventForm::EventForm(QDate day, std::function<void()> done, QWidget* parent)
    : QWidget(parent), day_(day), done_(std::move(done)), start_(startMinutes(Clock::now().time()))
{
    setFixedHeight(height);
    field_ = new QLineEdit(this);
    auto* look = new FieldLook(field_, this);
    look->setGeometry(0, 0, 0, 30);
    // Puts the look beneath the field, which has a transparent background so that the fill shows
    // through.
    look->lower();
    // No member holds the look; eventFilter and resizeEvent find it by this name.
    look->setObjectName(QStringLiteral("fieldLook"));
    field_->setFrame(false);
    field_->setPlaceholderText(L("Event title", "Название события"));
    field_->setFont(Font::inter(13, QFont::Medium));
    field_->setAttribute(Qt::WA_TranslucentBackground);
    field_->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; color: white; }"));
    QPalette palette = field_->palette();
    palette.setColor(QPalette::PlaceholderText, QColor::fromRgbF(1, 1, 1, 0.45f));
    field_->setPalette(palette);
    field_->installEventFilter(this);
    connect(field_, &QLineEdit::returnPressed, this, &EventForm::save);
    connect(field_, &QLineEdit::textChanged, this, &EventForm::refresh);

    from_ = new TimeStepper(L("From", "С"), [this](int d) { changeStart(d); }, this);
    to_ = new TimeStepper(L("To", "До"), [this](int d) { changeLength(d); }, this);
    const QFont buttonFont = Font::inter(11.5, QFont::DemiBold);
    allDayButton_ = new TextButton(L("All day", "Весь день"), buttonFont, 11, 26, [this] { toggleAllDay(); }, this);
    addButton_ = new TextButton(L("Add event", "Добавить"), buttonFont, 14, 26, [this] { save(); }, this);
    failure_ = new QLabel(L("Not saved", "Не сохранено"), this);
    failure_->setObjectName(QStringLiteral("failure"));
    failure_->setTextFormat(Qt::PlainText);
    failure_->setFont(Font::inter(11.5, QFont::DemiBold));
    failure_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QPalette failureInk = failure_->palette();
    failureInk.setColor(QPalette::WindowText, QColor(255, 105, 97));
    failure_->setPalette(failureInk);
    // Has to come last, since refresh uses the steppers, both buttons and the failure label.
    refresh();
}

QString EventForm::title() const { return field_->text(); }

void EventForm::setTitle(const QString& title) { field_->setText(title); }

// The length stays as it is, so the end moves along with the start.
void EventForm::changeStart(int delta)
{
    start_ = steppedStart(start_, delta);
    refresh();
}

// The "To" stepper changes the length rather than an end time, so the start stays put.
void EventForm::changeLength(int delta)
{
    length_ = steppedLength(length_, delta);
    refresh();
}

void EventForm::toggleAllDay()
{
    allDay_ = !allDay_;
    refresh();
}

void EventForm::save()
{
    // Return in the title field comes here directly, past the disabled button, so the conditions
    // are tested again.
    if (!ready() || saving_)
        return;
    const auto [begin, end] = range(day_, start_, length_, allDay_);
    saving_ = true;
    failed_ = false;
    // The state is set and shown before the hand-over, so an answer given during the call is not
    // overwritten afterwards.
    refresh();
    // The form can be destroyed before the answer comes; the pointer is null by then and the
    // answer is dropped.
    QPointer<EventForm> self(this);
    const bool handed = Agenda::shared().add(title().trimmed(), begin, end, allDay_, [self](bool saved) {
        if (self)
            self->answered(saved);
    });
    // When the service does not take the event, this is handled like a refusal by the store.
    if (!handed)
        answered(false);
}

void EventForm::answered(bool saved)
{
    saving_ = false;
    if (saved) {
        // Nothing of the form is touched after this call, so the callback may close it.
        done_();
        return;
    }
    failed_ = true;
    refresh();
}

void EventForm::refresh()
{
    from_->setMinutes(start_);
    to_->setMinutes(shownEnd(start_, length_));
    // The steppers keep their values while all-day is on, dimmed and out of reach.
    for (TimeStepper* stepper : {from_, to_})
        stepper->setOpacity(allDay_ ? 0.35 : 1);
    allDayButton_->setLook(allDay_ ? Qt::black : Qt::white, allDay_ ? Qt::white : QColor::fromRgbF(1, 1, 1, 0.12f));
    const bool addable = ready() && !saving_;
    addButton_->setLabelOpacity(addable ? 1 : 0.4);
    addButton_->setEnabled(addable);
    // The label stays through further edits and goes when the next save starts.
    failure_->setVisible(failed_);
}

void EventForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The user types at once: the island takes the keyboard, which its buttons never do.
    if (auto* panel = qobject_cast<NotchPanel*>(window()))
        panel->becomeKey();
    field_->setFocus(Qt::OtherFocusReason);
}

// Repaints the look when the field gains or loses focus, as it is a separate widget that would
// keep its old rim. The event is passed on, so the field still handles it.
bool EventForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == field_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        if (auto* look = findChild<QWidget*>(QStringLiteral("fieldLook")))
            look->update();
    return QWidget::eventFilter(watched, event);
}

// Three rows fill the fixed height: the field 0 to 30, the steppers 37 to 73, the buttons 80 to
// 106. At a width of 300 each stepper gets (300 - 6) / 2 = 147, and the second begins at 153.
void EventForm::resizeEvent(QResizeEvent*)
{
    const int w = width();
    if (auto* look = findChild<QWidget*>(QStringLiteral("fieldLook")))
        look->setGeometry(0, 0, w, 30);
    field_->setGeometry(11, 0, w - 22, 30);
    const int half = (w - 6) / 2;
    from_->setGeometry(0, 37, half, TimeStepper::height);
    to_->setGeometry(w - half, 37, half, TimeStepper::height);
    const QSize allDaySize = allDayButton_->sizeHint();
    allDayButton_->setGeometry(0, 80, allDaySize.width(), 26);
    const QSize addSize = addButton_->sizeHint();
    addButton_->setGeometry(w - addSize.width(), 80, addSize.width(), 26);
    const int gapLeft = allDaySize.width() + 6;
    // The failure text takes what is left between the buttons, and a narrow form gives it zero
    // width rather than a negative one.
    failure_->setGeometry(gapLeft, 80, std::max(0, w - addSize.width() - 8 - gapLeft), 26);
}
