/*
 * Shows one week as a strip of day pills and, beside it, whatever the selected day calls for. The
 * week offset lives in the shared island state: stepping only changes it, and the state's change
 * signal brings the new selection, pills, side and load. Answers from the agenda replace the event
 * list and rebuild both halves. The rebuilds look up the running animation themselves, so a caller
 * that wants a transition must call them inside withAnimation. The side is chosen in one place
 * from access, the open form and the loaded events.
 */
#include "Sections/Calendar/CalendarView.h"

#include "Island/NotchState.h"
#include "Kit/GlyphButton.h"
#include "Kit/PressedLook.h"
#include "Kit/RollingText.h"
#include "Kit/Scroll.h"
#include "Kit/Sign.h"
#include "Model/AppLanguage.h"
#include "Model/Font.h"
#include "Model/Showcase.h"
#include "Motion/Motion.h"
#include "Motion/Slices.h"
#include "Motion/Transaction.h"
#include "Motion/TransitionLayer.h"
#include "Platform/Clock.h"
#include "Platform/DateTexts.h"
#include "Sections/Calendar/CalendarWeek.h"
#include "Sections/Calendar/DayPill.h"
#include "Sections/Calendar/EventForm.h"
#include "Sections/Calendar/EventRow.h"
#include "Sections/Calendar/TextButton.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <optional>

namespace {

constexpr int stripWidth = 318;
// The divider stands 20 past the strip and is 1 wide, with 20 more after it, so the side starts at
// 359.
constexpr int sideLeft = stripWidth + 20 + 1 + 20;
constexpr int sectionHeight = 118;

QDate today() { return Clock::now().date(); }

// Month names are lower case in some languages: "март" becomes "Март". Empty text is returned as
// it is, since there is no first letter to touch.
QString capitalised(QString text)
{
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

// The header's month and year; a click goes back to today.
class MonthButton final : public QAbstractButton {
public:
    explicit MonthButton(QWidget* parent) : QAbstractButton(parent)
    {
        setToolTip(L("Back to today", "Вернуться к сегодня").toHtmlEscaped());
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
    }
    void setDate(QDate date)
    {
        month_.setText(capitalised(DateTexts::format(date.startOfDay(), QStringLiteral("LLLL"))));
        year_.setText(DateTexts::format(date.startOfDay(), QStringLiteral("yyyy")));
        // The button is only as wide as its text, so it must be resized with each new month or the
        // click area and the year would keep the old width.
        resize(sizeHint());
        update();
    }
    QString month() const { return month_.text(); }
    QSize sizeHint() const override
    {
        // The gap of 5 between month and year is used again in paintEvent; the two must stay equal
        // or the year is cut off.
        const double w = QFontMetricsF(monthFont()).horizontalAdvance(month_.text()) + 5
            + QFontMetricsF(yearFont()).horizontalAdvance(year_.text());
        return QSize(int(std::ceil(w)), 18);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        dip_.apply(painter, QRectF(rect()));
        painter.setFont(monthFont());
        painter.setPen(Qt::white);
        month_.paint(painter, QRectF(rect()), Qt::AlignLeft | Qt::AlignVCenter);
        const double x = QFontMetricsF(monthFont()).horizontalAdvance(month_.text()) + 5;
        painter.setFont(yearFont());
        painter.setPen(QColor::fromRgbF(1, 1, 1, 0.6f));
        year_.paint(painter, QRectF(rect()).adjusted(x, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter);
    }

private:
    static QFont monthFont() { return Font::inter(15, QFont::DemiBold); }
    static QFont yearFont() { return Font::inter(15, QFont::Medium); }
    RollingText month_{this};
    RollingText year_{this};
    PressedLook dip_{this};
};

// The round add button; it shows a cross while the form is open.
class AddButton final : public QAbstractButton {
public:
    explicit AddButton(QWidget* parent) : QAbstractButton(parent)
    {
        setFixedSize(30, 30);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
        setOpen(false);
    }
    // The button does not toggle itself on a click. The view sets this from its own adding flag,
    // so the sign follows the form also when the form closes by itself.
    void setOpen(bool open)
    {
        open_ = open;
        setToolTip((open ? L("Cancel", "Отменить") : L("New event", "Новое событие")).toHtmlEscaped());
        update();
    }
    bool open() const { return open_; }

protected:
    bool hitButton(const QPoint& pos) const override
    {
        // Only the circle of radius 15 takes clicks. A corner of the square lies about 21 from the
        // centre, so it is left out.
        return QLineF(QPointF(pos), QRectF(rect()).center()).length() <= 15;
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        dip_.apply(painter, QRectF(rect()));
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgbF(1, 1, 1, 0.2f));
        Slices::paint(painter, QRectF(rect()), Slices::roundRows, [&] { painter.drawEllipse(QRectF(rect())); });
        Sign::paint(painter, open_ ? Glyph::close : Glyph::plus, 15, QRectF(rect()), Qt::white);
    }

private:
    bool open_ = false;
    PressedLook dip_{this};
};

// A new week's pills come in sharpening and growing while the old week's blur and shrink away.
const BlurFade weekAway{14, 0, 0.94, {0.5, 0.5}};

// The day side's note and list fade in and out along the change's own curve.
const BlurFade faded{0, 0, 1};

// Takes `widget` away at once. A layer still bringing it in goes too, or it would show the
// widget again when it ends.
void discard(QWidget* widget)
{
    // Layers are looked for among the widget's siblings, so the widget must have a parent. They go
    // before the widget is hidden, and the widget itself is deleted later because the call may
    // come from one of its own handlers.
    for (auto* layer : widget->parentWidget()->findChildren<TransitionLayer*>(QString(), Qt::FindDirectChildrenOnly))
        if (layer->target() == widget)
            delete layer;
    widget->hide();
    widget->deleteLater();
}

QLabel* plainLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(font);
    // Wrapping makes the label's height depend on its width, which layOut relies on when it asks
    // the layout for heightForWidth.
    label->setWordWrap(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

} // namespace

CalendarView::CalendarView(NotchState& state, QWidget* parent)
    : QWidget(parent), state_(state), agenda_(Agenda::shared()), selected_(today())
{
    if (Showcase::folder())
        events_ = agenda_.samples();
    header_ = new MonthButton(this);
    connect(header_, &QAbstractButton::clicked, this, [this] { backToToday(); });
    before_ = new GlyphButton(Glyph::left, 13, true, [this] { step(-1); }, this);
    before_->setToolTip(L("The week before", "Предыдущая неделя").toHtmlEscaped());
    after_ = new GlyphButton(Glyph::right, 13, true, [this] { step(1); }, this);
    after_->setToolTip(L("The week after", "Следующая неделя").toHtmlEscaped());
    add_ = new AddButton(this);
    // toggleAdding opens no animation of its own, so the click wraps it. pick, step, formDone and
    // backToToday bring theirs.
    connect(add_, &QAbstractButton::clicked, this, [this] {
        state_.holdUntil = Clock::fromNow(0.8);
        withAnimation(Motion::soft, [&] { toggleAdding(); });
    });

    // Each appearance starts from the current week with today selected.
    if (state_.monthOffset() != 0)
        state_.setMonthOffset(0);
    // The offset is reset and remembered before the signal is connected, so the reset does not
    // start a reload of its own. Later the handler compares against this value, because the state
    // also reports changes that have nothing to do with the week.
    offset_ = state_.monthOffset();
    connect(&state_, &NotchState::changed, this, [this] {
        if (state_.monthOffset() != offset_)
            offsetMoved();
    });
    connect(&agenda_, &Agenda::weekChanged, this, &CalendarView::reload);
    // What was loaded without access says nothing of the week.
    connect(&agenda_, &Agenda::grantedChanged, this, [this] {
        answered_ = false;
        rebuildSide();
        layOut();
        reload();
    });
    // The rebuilds end in layOut, which places the header and all the buttons, so those must exist
    // by now.
    rebuildPills();
    rebuildSide();
    agenda_.start();
    reload();
}

QDate CalendarView::weekStart() const
{
    return CalendarWeek::weekStart(today(), DateTexts::firstWeekday(), state_.monthOffset());
}

QList<QDate> CalendarView::shownDays() const { return CalendarWeek::shownDays(weekStart()); }

void CalendarView::reload()
{
    const QDate from = weekStart();
    const QDate to = from.addDays(7);
    // Near the end of the date range the week may have no valid end, and then nothing is loaded.
    if (!to.isValid())
        return;
    // With load 4 still under way, a second call makes this 5, and the answer to 4 is dropped when
    // it arrives. The guarded pointer covers an answer that comes after the view is gone.
    const quint64 load = ++loads_;
    QPointer<CalendarView> self(this);
    agenda_.load(from.startOfDay(), to.startOfDay(), [self, load](QList<Agenda::Event> list) {
        if (!self || load != self->loads_)
            return;
        withAnimation(Motion::soft, [&] {
            self->events_ = std::move(list);
            self->answered_ = true;
            // Both halves read the new list: the pills for their busy marks, the side for the
            // day's rows.
            self->rebuildPills();
            self->rebuildSide();
        });
    });
}

void CalendarView::pick(QDate day)
{
    withAnimation(Motion::quick, [&] {
        selected_ = day;
        for (DayPill* pill : pills())
            pill->setPicked(pill->day() == day);
        // An open form keeps its place and only takes the new day; otherwise the side is chosen
        // again. The week stays the same, so no load is needed.
        if (auto* open = form())
            open->setDay(day);
        else
            rebuildSide();
        static_cast<MonthButton*>(header_)->setDate(CalendarWeek::headerDate(shownDays(), selected_, weekStart()));
    });
    layOut();
}

void CalendarView::toggleAdding()
{
    adding_ = !adding_;
    static_cast<AddButton*>(add_)->setOpen(adding_);
    rebuildSide();
}

void CalendarView::formDone()
{
    withAnimation(Motion::soft, [&] {
        adding_ = false;
        static_cast<AddButton*>(add_)->setOpen(false);
        rebuildSide();
    });
    // The new event is not in the list yet. Until the store answers, the side shows the day as it
    // was last loaded.
    reload();
}

void CalendarView::backToToday()
{
    withAnimation(Motion::soft, [&] {
        selected_ = today();
        state_.setMonthOffset(0);
        // When the offset was 0 already, no week change follows, and these two calls alone move
        // the selection.
        rebuildPills();
        rebuildSide();
    });
}

void CalendarView::step(int weeks)
{
    withAnimation(Motion::soft, [&] { state_.setMonthOffset(state_.monthOffset() + weeks); });
}

void CalendarView::offsetMoved()
{
    // Stored first, so a further change signal with the same offset does not come back in here.
    offset_ = state_.monthOffset();
    answered_ = false;
    // The current week selects today; any other week keeps the weekday, so a selected Wednesday
    // becomes the Wednesday of the new week.
    selected_ = offset_ == 0 ? today() : CalendarWeek::samePlace(selected_, weekStart(), DateTexts::firstWeekday());
    if (auto* open = form())
        open->setDay(selected_);
    rebuildPills();
    rebuildSide();
    reload();
}

QList<DayPill*> CalendarView::pills() const
{
    return pillRow_ ? pillRow_->findChildren<DayPill*>() : QList<DayPill*>();
}

// Null unless the form is the content shown now, so callers can use it as the test for an open
// form.
EventForm* CalendarView::form() const { return side_ == Side::form ? qobject_cast<EventForm*>(sideWidget_) : nullptr; }

void CalendarView::rebuildPills()
{
    const QList<QDate> days = shownDays();
    const QSet<QDate> busy = CalendarWeek::busyDays(events_);
    const QDate now = today();
    const int offset = state_.monthOffset();
    const QList<DayPill*> current = pills();
    // The row is kept when week, days and today mark all match, and then only the picked and busy
    // marks change. After midnight the today mark differs, so the row is made anew. Comparing by
    // index relies on the pills being found in the order they were made.
    bool same = pillRow_ && rowOffset_ == offset && current.size() == days.size();
    for (qsizetype i = 0; same && i < days.size(); ++i)
        same = current[i]->day() == days[i] && current[i]->today() == (days[i] == now);
    if (same) {
        for (DayPill* pill : current) {
            pill->setPicked(pill->day() == selected_);
            pill->setBusy(busy.contains(pill->day()));
        }
    } else {
        QWidget* old = pillRow_;
        pillRow_ = new QWidget(this);
        int x = 0;
        for (const QDate day : days) {
            auto* pill = new DayPill(day, day == now, day == selected_, busy.contains(day), [this, day] { pick(day); }, pillRow_);
            pill->move(x, 0);
            x += DayPill::width + 4;
        }
        pillRow_->resize(stripWidth, DayPill::height);
        layOut();
        // Another week is another row: under an animation the two rows cross over.
        const auto& curve = Transaction::current();
        if (old && curve && isVisible() && rowOffset_ != offset) {
            const Transition cross{{weekAway, *curve}, {weekAway, *curve}};
            cross.insert(pillRow_);
            TransitionLayer::dismiss(old, cross.removal);
        } else {
            if (old)
                discard(old);
            // Children added to a parent already on screen stay hidden until they are shown.
            pillRow_->show();
        }
    }
    // Must come after the comparison above, which needs the old row's offset to tell another week
    // from a rebuilt one.
    rowOffset_ = offset;
    static_cast<MonthButton*>(header_)->setDate(CalendarWeek::headerDate(days, selected_, weekStart()));
    layOut();
}

void CalendarView::rebuildSide()
{
    add_->setVisible(agenda_.granted());
    // The order decides. Access comes before everything, and the form comes before the missing
    // answer, so it stays open while another week loads. An empty day counts as a note only once
    // the store has answered.
    const Side next = !agenda_.accessKnown() ? Side::waiting
        : !agenda_.granted()                 ? Side::prompt
        : adding_                            ? Side::form
        : !answered_                         ? Side::waiting
        : CalendarWeek::dayList(events_, selected_).isEmpty() ? Side::note
                                                              : Side::list;
    // Keeping the same widget keeps what has been typed into it.
    if (next == Side::form && side_ == Side::form && sideWidget_) {
        static_cast<EventForm*>(sideWidget_.data())->setDay(selected_);
        return;
    }
    // Another kind of content comes and goes with its transition while a change animates: the
    // form with the focus one, the note and the list fading; the access prompt just appears, and
    // the empty side of a week not yet answered for just goes.
    // Nothing plays before the section is on screen.
    const auto& curve = Transaction::current();
    // Taken while side_ still names the old content. One day's list replaced by another's is the
    // same kind, so it is swapped without a fade.
    const bool crossing = curve && isVisible() && next != side_;
    const auto transitionFor = [&](Side kind, bool in) -> std::optional<Transition::Move> {
        if (!crossing || kind == Side::prompt || kind == Side::waiting)
            return std::nullopt;
        if (kind == Side::form)
            return in ? Motion::focus().insertion : Motion::focus().removal;
        return Transition::Move{faded, *curve};
    };
    // The form closes from inside its own handlers, so the old side goes once they return.
    if (sideWidget_) {
        if (const auto out = transitionFor(side_, false))
            TransitionLayer::dismiss(sideWidget_, *out);
        else
            discard(sideWidget_);
    }
    side_ = next;
    QWidget* widget = nullptr;
    switch (next) {
    case Side::waiting:
        widget = new QWidget(this);
        widget->setFixedHeight(0);
        break;
    case Side::prompt: {
        widget = new QWidget(this);
        auto* column = new QVBoxLayout(widget);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(10);
        column->addWidget(plainLabel(L("Allow access to see your events here.", "Разрешите доступ, чтобы видеть здесь события."),
            Font::inter(12.5, QFont::Medium), QColor::fromRgbF(1, 1, 1, 0.6f), widget));
        auto* allow = new TextButton(L("Allow", "Разрешить"), Font::inter(12.5, QFont::DemiBold), 16, 30,
            [this] { agenda_.requestAccess(); }, widget);
        allow->setFixedSize(allow->sizeHint());
        column->addWidget(allow, 0, Qt::AlignLeft);
        break;
    }
    case Side::form:
        // A form taken out while it waited for the store may still hear its answer: only the
        // form that shows closes.
        widget = new EventForm(selected_, [this, made = ++forms_] {
            // If form 1 is closed while it waits and form 2 is opened, the late answer to form 1
            // finds forms_ at 2 and does nothing. The test of side_ covers a form closed with none
            // opened after it.
            if (made == forms_ && side_ == Side::form)
                formDone();
        }, this);
        break;
    case Side::note: {
        widget = new QWidget(this);
        auto* column = new QVBoxLayout(widget);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(3);
        column->addWidget(plainLabel(L("Nothing planned", "Ничего не запланировано"), Font::inter(13.5, QFont::DemiBold),
            Qt::white, widget));
        const QString dayName = DateTexts::format(selected_.startOfDay(), DateTexts::bestPattern(QStringLiteral("EEEEdMMMM")));
        auto* line = plainLabel(dayName + QStringLiteral(". ") + L("Plus adds an event.", "Плюс добавляет событие."),
            Font::inter(12, QFont::Medium), QColor::fromRgbF(1, 1, 1, 0.6f), widget);
        // The line may wrap once; more would push the note past its place beside the strip.
        line->setMaximumHeight(int(std::ceil(QFontMetricsF(line->font()).lineSpacing() * 2)));
        column->addWidget(line);
        break;
    }
    case Side::list: {
        const QList<Agenda::Event> list = CalendarWeek::dayList(events_, selected_);
        auto* rows = new QWidget;
        auto* column = new QVBoxLayout(rows);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        for (const Agenda::Event& event : list)
            column->addWidget(new EventRow(event, selected_, rows));
        auto* scroll = new Scroll(Qt::Vertical, rows, this);
        // Fixing the height also sets the maximum height, which layOut reads back for a list.
        scroll->setFixedHeight(CalendarWeek::listHeight(int(list.size())));
        widget = scroll;
        break;
    }
    }
    sideWidget_ = widget;
    // The widget gets its place before it is shown or its transition starts.
    layOut();
    if (const auto in = transitionFor(next, true))
        TransitionLayer::play(widget, *in, true);
    else
        widget->show();
}

void CalendarView::resizeEvent(QResizeEvent*) { layOut(); }

void CalendarView::layOut()
{
    // Header of 18, gap of 8 and pills are centred together in the section's height; the arrows
    // are centred on the header's line by the 9 below.
    const int top = (sectionHeight - 18 - 8 - DayPill::height) / 2;
    header_->move(6, top);
    const QSize glyph = after_->sizeHint();
    after_->setGeometry(stripWidth - glyph.width(), top + 9 - glyph.height() / 2, glyph.width(), glyph.height());
    before_->setGeometry(stripWidth - 2 * glyph.width(), top + 9 - glyph.height() / 2, glyph.width(), glyph.height());
    if (pillRow_)
        pillRow_->move(0, top + 18 + 8);
    const bool granted = agenda_.granted();
    add_->move(width() - 30, 0);
    if (sideWidget_) {
        // With access, 46 is kept free on the right for the add button of 30 and a gap of 16. A
        // width of 700 then leaves 700 - 359 - 46 = 295.
        const int w = std::max(0, width() - sideLeft - (granted ? 46 : 0));
        int h = sideWidget_->height();
        if (side_ == Side::form)
            h = EventForm::height;
        else if (side_ == Side::waiting)
            h = 0;
        else if (side_ == Side::list)
            h = sideWidget_->maximumHeight();
        else
            h = sideWidget_->layout() ? sideWidget_->layout()->heightForWidth(w) : sideWidget_->sizeHint().height();
        h = std::min(h, sectionHeight);
        // Content is centred and never taller than the section: a height of 72 starts at (118 -
        // 72) / 2 = 23.
        sideWidget_->setGeometry(sideLeft, (sectionHeight - h) / 2, w, h);
    }
}

void CalendarView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRectF divider(stripWidth + 20, 6, 1, sectionHeight - 12);
    Slices::paint(painter, divider, Slices::lineRows, [&] { painter.fillRect(divider, QColor::fromRgbF(1, 1, 1, 0.12f)); });
}
