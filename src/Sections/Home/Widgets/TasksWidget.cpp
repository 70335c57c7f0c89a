#include "Sections/Home/Widgets/TasksWidget.h"

#include "Kit/PressedLook.h"
#include "Kit/Scroll.h"
#include "Kit/Symbols.h"
#include "Model/AppLanguage.h"
#include "Model/Font.h"
#include "Motion/Motion.h"
#include "Motion/Transaction.h"
#include "Motion/TransitionLayer.h"
#include "Platform/Clock.h"
#include "Sections/Home/Widgets/HoldButton.h"
#include "Sections/Home/Widgets/TaskRow.h"
#include "Sections/Home/Widgets/TaskTimes.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

constexpr int entryTop = 6;
constexpr int entryHeight = 28;
constexpr int below = entryTop + entryHeight + 5;
constexpr int chooserHeight = 71;
constexpr int rowSpacing = 5;

QColor white(double opacity) { return QColor::fromRgbF(1, 1, 1, float(opacity)); }

QColor faded(QColor color, double opacity)
{
    color.setAlphaF(float(opacity));
    return color;
}

// A button that paints itself through `paint` with its label dipped while pressed; the whole
// frame takes clicks.
class Painted final : public QAbstractButton {
public:
    using Paint = std::function<void(QPainter&, const QRectF&)>;
    Painted(const QString& help, Paint paint, std::function<void()> action, QWidget* parent)
        : QAbstractButton(parent), paint_(std::move(paint))
    {
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::PointingHandCursor);
        if (!help.isEmpty())
            setToolTip(help.toHtmlEscaped());
        connect(this, &QAbstractButton::clicked, this, std::move(action));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        dip_.apply(painter, QRectF(rect()));
        paint_(painter, QRectF(rect()));
    }

private:
    Paint paint_;
    PressedLook dip_{this};
};

void paintSymbol(QPainter& painter, const QString& name, const QPointF& centre, double fontSize, const QColor& color,
    QFont::Weight weight)
{
    const double side = Symbols::side(fontSize);
    Symbols::paint(painter, name, QRectF(centre - QPointF(side, side) / 2, QSizeF(side, side)), color, {weight});
}

QFont clockFont() { return Font::inter(10, QFont::Bold); }
QFont chipFont() { return Font::inter(10, QFont::Bold); }

// A row comes and goes fading, grown from or shrunk to 0.9 about its centre.
BlurFade rowLook() { return {0, 0, 0.9, {0.5, 0.5}}; }
// The chooser comes and goes fading, from or to 0.94 of its size, anchored at its top.
BlurFade chooserLook() { return {0, 0, 0.94, {0.5, 0}}; }
// The list gives way to the chooser or the empty text by a plain fade.
BlurFade listLook() { return {0, 0, 1}; }

} // namespace

// The deadline chooser: the day chips and "No time" above, the time between its knobs and the
// confirm button below.
class TasksWidget::Chooser final : public QWidget {
public:
    explicit Chooser(TasksWidget* owner) : QWidget(owner), owner_(owner), clock_(this, TaskTimes::clock(owner->minutes()))
    {
        clock_.setCountsDown(false);
        auto chip = [this](bool tomorrow) {
            const QString title = tomorrow ? L("Tomorrow", "Завтра") : L("Today", "Сегодня");
            auto* button = new Painted(QString(),
                [this, title, tomorrow](QPainter& painter, const QRectF& box) {
                    const bool selected = owner_->tomorrow() == tomorrow;
                    painter.setPen(Qt::NoPen);
                    painter.setBrush(selected ? owner_->accent() : white(0.09));
                    painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
                    painter.setFont(chipFont());
                    painter.setPen(white(selected ? 1 : 0.6));
                    painter.drawText(box, Qt::AlignCenter, title);
                },
                [this, tomorrow] { withAnimation(Motion::pop, [&] { owner_->chooseDay(tomorrow); }); }, this);
            button->resize(int(std::ceil(QFontMetricsF(chipFont()).horizontalAdvance(title))) + 18, 22);
            return button;
        };
        today_ = chip(false);
        tomorrow_ = chip(true);
        const QString noTime = L("No time", "Без срока");
        const QFont noTimeFont = Font::inter(9.5, QFont::DemiBold);
        noTime_ = new Painted(QString(),
            [noTime, noTimeFont](QPainter& painter, const QRectF& box) {
                painter.setFont(noTimeFont);
                painter.setPen(white(0.55));
                painter.drawText(box, Qt::AlignCenter, noTime);
            },
            [this] { owner_->noTime(); }, this);
        noTime_->resize(int(std::ceil(QFontMetricsF(noTimeFont).horizontalAdvance(noTime))) + 2, 22);
        minus_ = new HoldButton(QStringLiteral("minus"), HoldButton::knob, HoldButton::steady,
                                [this] { owner_->step(-1); }, this);
        plus_ = new HoldButton(QStringLiteral("plus"), HoldButton::knob, HoldButton::steady,
                               [this] { owner_->step(1); }, this);
        confirm_ = new Painted(QString(),
            [this](QPainter& painter, const QRectF& box) {
                painter.setPen(Qt::NoPen);
                painter.setBrush(owner_->accent());
                painter.drawEllipse(box);
                paintSymbol(painter, QStringLiteral("checkmark"), box.center(), 10, Qt::white, QFont::Black);
            },
            [this] { owner_->confirm(); }, this);
        confirm_->resize(26, 26);
    }

    void setMinutes(int minutes)
    {
        // Only a shown clock rolls; one set before the chooser comes in shows its time at once.
        if (owner_->picking())
            clock_.setText(TaskTimes::clock(minutes), Curve::easeOut(0.18));
        else
            withoutAnimation([&] { clock_.setText(TaskTimes::clock(minutes)); });
    }

    QAbstractButton *today_, *tomorrow_, *noTime_, *minus_, *plus_, *confirm_;

protected:
    void resizeEvent(QResizeEvent*) override
    {
        const int inner = width() - 16;
        today_->move(8, 8);
        tomorrow_->move(today_->geometry().right() + 1 + 5, 8);
        noTime_->move(8 + inner - noTime_->width(), 8);
        const int rowTop = 8 + 22 + 7;
        minus_->move(8, rowTop + 1);
        plus_->move(8 + 24 + 10 + 74 + 10, rowTop + 1);
        confirm_->move(8 + inner - 26, rowTop);
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(white(0.06));
        painter.drawRoundedRect(QRectF(rect()), 11, 11);
        painter.setPen(QPen(faded(owner_->accent(), 0.3), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10.5, 10.5);
        painter.setFont(Font::inter(21, QFont::DemiBold));
        painter.setPen(Qt::white);
        clock_.paint(painter, QRectF(8 + 24 + 10, 8 + 22 + 7, 74, 26), Qt::AlignCenter);
    }

private:
    TasksWidget* owner_;
    RollingText clock_;
};

// Says, over the foot of the list, that a change was not kept.
class TasksWidget::Notice final : public QWidget {
public:
    explicit Notice(QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_TranslucentBackground);
        hide();
    }
    void say(const QString& text)
    {
        text_ = text;
        show();
        raise();
        update();
    }
    QString text() const { return isHidden() ? QString() : text_; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const QColor red = QColor::fromRgbF(1.0f, 0.4f, 0.4f);
        painter.setPen(QPen(faded(red, 0.4), 1));
        painter.setBrush(QColor::fromRgbF(0.08f, 0.02f, 0.02f, 0.92f));
        painter.drawRoundedRect(box, 9, 9);
        painter.setFont(Font::inter(9.5, QFont::DemiBold));
        painter.setPen(red);
        painter.drawText(QRectF(rect()).adjusted(8, 0, -8, 0), Qt::AlignCenter | Qt::TextSingleLine,
            QFontMetricsF(painter.font()).elidedText(text_, Qt::ElideRight, width() - 16));
    }

private:
    QString text_;
};

TasksWidget::~TasksWidget() = default;

TasksWidget::TasksWidget(Tasks& tasks, QWidget* parent) : QWidget(parent), tasks_(tasks)
{
    setFixedSize(232, 112);
    setAttribute(Qt::WA_TranslucentBackground);

    auto* color = new Painted(L("Colour", "Цвет"),
        [this](QPainter& painter, const QRectF& box) {
            const QRectF dot(box.center() - QPointF(5.5, 5.5), QSizeF(11, 11));
            painter.setPen(Qt::NoPen);
            painter.setBrush(accent());
            painter.drawEllipse(dot);
            painter.setPen(QPen(white(0.5), 1));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(dot.adjusted(0.5, 0.5, -0.5, -0.5));
        },
        [this] { withAnimation(Motion::pop, [&] { nextColor(); }); }, this);
    color->resize(18, 22);
    buttons_.insert(QStringLiteral("color"), color);

    field_ = new QLineEdit(this);
    field_->setFrame(false);
    field_->setPlaceholderText(L("What's on your mind?", "Что у вас на уме?"));
    field_->setFont(Font::inter(12, QFont::DemiBold));
    field_->setAttribute(Qt::WA_TranslucentBackground);
    field_->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; color: white; }"));
    QPalette palette = field_->palette();
    palette.setColor(QPalette::PlaceholderText, white(0.4));
    field_->setPalette(palette);
    field_->installEventFilter(this);
    connect(field_, &QLineEdit::returnPressed, this, &TasksWidget::add);
    connect(field_, &QLineEdit::textChanged, this, [this] { buttons_.value(QStringLiteral("add"))->update(); });

    auto* time = new Painted(L("Time", "Время"),
        [this](QPainter& painter, const QRectF& box) {
            const QColor ink = timed_ || picking_ ? accent() : white(0.45);
            const double symbol = Symbols::side(10.5);
            double x = box.left() + (timed_ ? 0 : (box.width() - symbol) / 2);
            paintSymbol(painter, timed_ ? QStringLiteral("clock.fill") : QStringLiteral("clock"),
                QPointF(x + symbol / 2, box.center().y()), 10.5, ink, QFont::DemiBold);
            if (timed_) {
                painter.setFont(clockFont());
                painter.setPen(ink);
                painter.drawText(QRectF(x + symbol + 3, box.top(), box.right() - x - symbol - 3, box.height()),
                    Qt::AlignLeft | Qt::AlignVCenter, TaskTimes::clock(minutes_));
            }
        },
        [this] { withAnimation(Motion::soft, [&] { open(); }); }, this);
    buttons_.insert(QStringLiteral("time"), time);

    auto* add = new Painted(L("Add", "Добавить"),
        [this](QPainter& painter, const QRectF& box) {
            // Only spaces and tabs count as blank here, as in the store's own check a line break
            // does too: such a draft shows the button lit and adds nothing.
            static const QRegularExpression blank(QStringLiteral("\\A[ \\t]*\\z"));
            const bool ready = !blank.match(field_->text()).hasMatch();
            painter.setPen(Qt::NoPen);
            painter.setBrush(faded(accent(), ready ? 1 : 0.3));
            painter.drawEllipse(box);
            paintSymbol(painter, QStringLiteral("plus"), box.center(), 10, Qt::white, QFont::Black);
        },
        [this] { this->add(); }, this);
    add->resize(20, 20);
    buttons_.insert(QStringLiteral("add"), add);

    chooser_ = new Chooser(this);
    chooser_->hide();
    buttons_.insert(QStringLiteral("today"), chooser_->today_);
    buttons_.insert(QStringLiteral("tomorrow"), chooser_->tomorrow_);
    buttons_.insert(QStringLiteral("noTime"), chooser_->noTime_);
    buttons_.insert(QStringLiteral("minus"), chooser_->minus_);
    buttons_.insert(QStringLiteral("plus"), chooser_->plus_);
    buttons_.insert(QStringLiteral("confirm"), chooser_->confirm_);

    list_ = new QWidget;
    scroll_ = new Scroll(Qt::Vertical, list_, this);
    // Shown only with rows in it: made after the chooser, it lies over the chooser's buttons.
    scroll_->hide();
    notice_ = new Notice(this);
    connect(&tasks_, &Tasks::changed, this, &TasksWidget::sync);
    connect(&tasks_, &Tasks::refused, this, &TasksWidget::refused);
    if (QScrollArea* area = scroll_->area()) {
        connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
            placeRows();
            fitList();
        });
    }
    sync();
    layOut();
}

QColor TasksWidget::accent() const { return Tasks::color(color_); }

QAbstractButton* TasksWidget::button(const QString& name) const { return buttons_.value(name); }

QList<TaskRow*> TasksWidget::rows() const
{
    QList<TaskRow*> list;
    for (const Tasks::Item& item : tasks_.items())
        if (TaskRow* row = rows_.value(item.id))
            list << row;
    return list;
}

std::optional<QDateTime> TasksWidget::due() const
{
    if (!timed_)
        return std::nullopt;
    return TaskTimes::deadline(Clock::now(), tomorrow_, minutes_, QTimeZone::systemTimeZone());
}

void TasksWidget::nextColor()
{
    color_ = (color_ + 1) % 5;
    update();
    for (QAbstractButton* button : std::as_const(buttons_))
        button->update();
    chooser_->update();
}

QString TasksWidget::notice() const { return notice_->text(); }

void TasksWidget::refused(Tasks::Refusal why, const QStringList& added)
{
    notice_->say(why == Tasks::Refusal::full ? L("Not saved: the list is full", "Не сохранено: список заполнен")
                                             : L("Not saved: the disk refused it", "Не сохранено: диск не принял запись"));
    noticeEnds_ = Scheduler::shared().after(noticeSeconds, [this] { notice_->hide(); });
    // A task taken back after it was added goes back into the field, so that what was typed is
    // not lost.
    if (field_->text().isEmpty() && !added.isEmpty())
        field_->setText(added.last());
}

void TasksWidget::add()
{
    if (field_->text().trimmed().isEmpty())
        return;
    // A task the list could not keep leaves its text in the field.
    if (!tasks_.add(field_->text(), color_, due()))
        return;
    field_->clear();
    withAnimation(Motion::soft, [&] {
        timed_ = false;
        picking_ = false;
        sync();
    });
}

void TasksWidget::open()
{
    if (!picking_ && !timed_) {
        minutes_ = TaskTimes::preset(Clock::now().time());
        tomorrow_ = false;
        timed_ = true;
        chooser_->setMinutes(minutes_);
    }
    picking_ = !picking_;
    sync();
}

void TasksWidget::chooseDay(bool tomorrow)
{
    tomorrow_ = tomorrow;
    chooser_->update();
    for (QAbstractButton* chip : {chooser_->today_, chooser_->tomorrow_})
        chip->update();
}

void TasksWidget::step(int steps)
{
    minutes_ = TaskTimes::stepped(minutes_, steps);
    chooser_->setMinutes(minutes_);
    layOut();
    update();
}

void TasksWidget::noTime()
{
    withAnimation(Motion::soft, [&] {
        timed_ = false;
        picking_ = false;
        sync();
    });
}

void TasksWidget::confirm()
{
    withAnimation(Motion::soft, [&] {
        picking_ = false;
        sync();
    });
}

void TasksWidget::sync()
{
    const QList<Tasks::Item>& items = tasks_.items();
    placeRows();
    fitList();
    reveal(chooser_, chooserShown_, picking_, chooserLook());
    // A picture of the list would freeze rows that are still coming in: with such rows the list
    // shows at once and they bring their own fade.
    const bool entering = std::any_of(rows_.cbegin(), rows_.cend(), [](const TaskRow* row) { return row->comingIn(); });
    reveal(scroll_, listShown_, !picking_ && !items.isEmpty(), listLook(), !entering);
    // Until the stored list has arrived, no list is not yet an empty one.
    empty_.set(!picking_ && items.isEmpty() && tasks_.ready() ? 1.0 : 0.0);
    layOut();
    update();
    for (QAbstractButton* button : std::as_const(buttons_))
        button->update();
}

// Rows are made only for the tasks in sight or within a list's height of it, and titles measured
// only down to there: a list of thousands of tasks opens, scrolls and changes as fast as a short
// one.
void TasksWidget::placeRows()
{
    const QList<Tasks::Item>& items = tasks_.items();
    const int width = this->width();
    if (width != measuredWidth_) {
        heights_.clear();
        measuredWidth_ = width;
        oneLine_ = TaskRow::heightOf(1);
    }
    // The scroll view moves the list up by as much as it is scrolled.
    const int seen = height() - below;
    const int from = -list_->y() - seen;
    const int to = -list_->y() + 2 * seen;
    const std::optional<Curve>& curve = Transaction::current();
    QHash<QUuid, TaskRow*> kept;
    // The ids still listed of the rows made and of the tasks measured (those down to the reach and
    // those that were near sight before): not every id, so that a change does not walk a set of
    // the whole list. A list that may hold twins keeps every id, since rows are keyed by id and
    // of two items with one id the first shows.
    const bool twins = tasks_.twins();
    QSet<QUuid> held;
    int y = 0;
    for (const Tasks::Item& item : items) {
        if (twins || y <= to || rows_.contains(item.id) || heights_.contains(item.id)) {
            if (held.contains(item.id))
                continue;
            held.insert(item.id);
        }
        const int height = rowHeight(item, y <= to);
        if (y + height >= from && y <= to) {
            TaskRow* row = rows_.take(item.id);
            if (row)
                row->setItem(item);
            else
                row = new TaskRow(tasks_, item, list_);
            row->resize(width, height);
            row->glide().moveTo(QPoint(0, y));
            row->show();
            kept.insert(item.id, row);
        }
        y += height + rowSpacing;
    }
    for (auto gone = rows_.cbegin(); gone != rows_.cend(); ++gone) {
        // A task that left the list goes out along the change's curve; a row that is only out of
        // reach goes at once.
        if (curve && !held.contains(gone.key())) {
            TransitionLayer::dismiss(*gone, {rowLook(), *curve});
            // Queued: a row also goes when the whole widget is being taken down.
            connect(*gone, &QObject::destroyed, this, &TasksWidget::fitList, Qt::QueuedConnection);
        } else {
            (*gone)->hide();
            (*gone)->deleteLater();
        }
    }
    rows_ = kept;
    heights_.removeIf([&](const auto& entry) { return !held.contains(entry.key()); });
    listHeight_ = std::max(0, y - rowSpacing);
}

int TasksWidget::rowHeight(const Tasks::Item& item, bool measure)
{
    const auto known = heights_.constFind(item.id);
    if (known != heights_.cend() && known->title == item.title)
        return known->height;
    if (!measure)
        return oneLine_;
    const int height = TaskRow::heightFor(item.title, measuredWidth_);
    heights_.insert(item.id, {item.title, height});
    return height;
}

void TasksWidget::fitList()
{
    // While rows go out the list keeps its height, so that neither their pictures nor the rows
    // sliding up from below are cut off.
    const bool leaving = !list_->findChildren<TransitionLayer*>(QString(), Qt::FindDirectChildrenOnly).isEmpty();
    list_->setMinimumSize(width(), leaving ? std::max(listHeight_, list_->minimumHeight()) : listHeight_);
    QEvent request(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(list_, &request);
}

void TasksWidget::reveal(QWidget* part, bool& shown, bool show, const BlurFade& look, bool fadeIn)
{
    if (shown == show)
        return;
    shown = show;
    const auto& curve = Transaction::current();
    if (curve && (fadeIn || !show))
        TransitionLayer::play(part, {look, *curve}, show);
    else
        TransitionLayer::settle(part, show);
}

void TasksWidget::layOut()
{
    const int right = width() - 7;
    QAbstractButton* color = buttons_.value(QStringLiteral("color"));
    QAbstractButton* time = buttons_.value(QStringLiteral("time"));
    QAbstractButton* add = buttons_.value(QStringLiteral("add"));
    const int middle = entryTop + entryHeight / 2;
    color->move(7, middle - 11);
    add->move(right - 20, middle - 10);
    const double symbol = Symbols::side(10.5);
    const int timeWidth = std::max(20,
        int(std::ceil(timed_ ? symbol + 3 + QFontMetricsF(clockFont()).horizontalAdvance(TaskTimes::clock(minutes_))
                             : symbol)));
    time->setGeometry(add->x() - 5 - timeWidth, middle - 11, timeWidth, 22);
    const int fieldLeft = color->x() + color->width() + 5;
    field_->setGeometry(fieldLeft, entryTop, time->x() - 5 - fieldLeft, entryHeight);
    chooser_->setGeometry(0, below, width(), chooserHeight);
    scroll_->setGeometry(0, below, width(), height() - below);
    notice_->setGeometry(4, height() - 6 - 20, width() - 8, 20);
}

void TasksWidget::resizeEvent(QResizeEvent*)
{
    sync();
}

bool TasksWidget::eventFilter(QObject* watched, QEvent* event)
{
    // The entry line's rim follows the keyboard focus.
    if (watched == field_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        update();
    return QWidget::eventFilter(watched, event);
}

void TasksWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF entry(0, entryTop, width(), entryHeight);
    painter.setPen(Qt::NoPen);
    painter.setBrush(white(0.07));
    painter.drawRoundedRect(entry, 9, 9);
    painter.setPen(QPen(faded(accent(), field_->hasFocus() ? 0.9 : 0.35), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(entry.adjusted(0.5, 0.5, -0.5, -0.5), 8.5, 8.5);
    if (const double empty = std::clamp(empty_.value(), 0.0, 1.0); empty > 0) {
        painter.setFont(Font::inter(10.5, QFont::Medium));
        painter.setPen(white(0.35 * empty));
        painter.drawText(QRectF(0, below, width(), height() - below), Qt::AlignCenter,
            L("Nothing to do yet", "Пока дел нет"));
    }
}
