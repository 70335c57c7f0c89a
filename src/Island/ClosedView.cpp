/*
 * Maps the live activity to at most three child widgets, one left of the notch, one right of it
 * and one below the row. show() compares the wanted marks with those in the slots, builds widgets
 * only where they differ, then refreshes the values of all three slots and lays them out. A
 * replaced widget may still be animating out, so besides the slots there is a list of placed
 * widgets that keeps it aligned until it is destroyed. Values come from shared services each time,
 * so a changed value reaches the row with the next show().
 */
#include "Island/ClosedView.h"

#include "Island/AlarmRow.h"
#include "Island/NotchState.h"
#include "Island/NoticeRow.h"
#include "Island/PeekButton.h"
#include "Island/SiriOrb.h"
#include "Kit/Artwork.h"
#include "Kit/Bars.h"
#include "Kit/LevelMeter.h"
#include "Kit/Marquee.h"
#include "Kit/SymbolLabel.h"
#include "Model/AppLanguage.h"
#include "Model/Font.h"
#include "Motion/TransitionLayer.h"
#include "Services/Agenda.h"
#include "Services/Battery.h"
#include "Services/Pomodoro.h"

#include <QLabel>

#include <cmath>

const QColor ClosedView::orange = QColor::fromRgbF(1.0f, 0.62f, 0.2f);

namespace {

const QColor green = QColor::fromRgbF(0.19f, 0.82f, 0.35f);
const QColor red = QColor::fromRgbF(1.0f, 0.27f, 0.23f);
const QColor violet = QColor::fromRgbF(0.55f, 0.5f, 1.0f);

// The label is sized to its text because frameOf places an element by its current size. Plain text
// keeps markup characters from being interpreted.
QLabel* textMark(const QString& text, const QFont& font, const QColor& color, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setFont(font);
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, color);
    label->setPalette(colours);
    label->setText(text);
    label->resize(label->sizeHint());
    return label;
}

// The cast is unchecked, so the widget must come from textMark. The new size takes effect on
// screen only once the caller lays out again.
void setText(QWidget* widget, const QString& text, const QColor& color)
{
    auto* label = static_cast<QLabel*>(widget);
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, color);
    label->setPalette(colours);
    label->setText(text);
    label->resize(label->sizeHint());
}

QFont valueFont() { return Font::inter(11, QFont::Bold); }

// Elements beside the notch grow from and shrink to half their size about their centre.
BlurFade markLook() { return {0, 0, 0.5, {0.5, 0.5}}; }

} // namespace

// Only a reference to the state is kept, so the state must outlive the view.
ClosedView::ClosedView(NotchState& state, QWidget* parent) : QWidget(parent), state_(state)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

// Music and song share their marks, so going from one to the other keeps the cover widget. With
// them the peek state decides only the right side.
std::pair<ClosedView::Mark, ClosedView::Mark> ClosedView::marks(Live live, Peek peek)
{
    switch (live) {
    case Live::none:
    case Live::notice:
    case Live::alarm:
        return {Mark::none, Mark::none};
    case Live::music:
    case Live::song:
        return {Mark::cover, peek == Peek::button ? Mark::peek : Mark::bars};
    case Live::charging:
        return {Mark::bolt, Mark::battery};
    case Live::timer:
        return {Mark::timer, Mark::timeLeft};
    case Live::volume:
        return {Mark::speaker, Mark::meter};
    case Live::event:
        return {Mark::calendar, Mark::minutes};
    case Live::siri:
        return {Mark::orb, Mark::siri};
    }
    return {Mark::none, Mark::none};
}

// An activity gets its element only when the data for it is present. makeBelow relies on this when
// it dereferences the notice.
ClosedView::Below ClosedView::belowFor(Live live, bool ended, bool notice, bool songLine)
{
    if (live == Live::alarm && ended)
        return Below::alarm;
    if (live == Live::notice && notice)
        return Below::notice;
    if (live == Live::song && songLine)
        return Below::song;
    return Below::none;
}

// A notch 28 high gives 19, one 40 high stops at 22 and one 20 high stops at 14.
double ClosedView::coverSide(double notchHeight) { return std::min(std::max(notchHeight - 9, 14.0), 22.0); }

// An announced song is taken whole: its empty artist is not filled in from the playing track. No
// value means there is neither a song nor a track, which keeps the line from being shown.
std::optional<QString> ClosedView::songLine(const std::optional<Activity::Song>& song,
    const std::optional<Media::Track>& track)
{
    QString title;
    QString artist;
    if (song) {
        title = song->title;
        artist = song->artist;
    } else if (track) {
        title = track->title;
        artist = track->artist;
    } else {
        return std::nullopt;
    }
    return artist.isEmpty() ? title : artist + QStringLiteral(" - ") + title;
}

QString ClosedView::minutesText(int minutes) { return QString::number(minutes) + L(" min", " мин"); }

QString ClosedView::speakerSymbol(double volume)
{
    // The limit is where the volume rounds to 0 percent: 0.004 is drawn as muted, 0.01 with waves.
    return volume < 0.005 ? QStringLiteral("speaker.slash.fill") : QStringLiteral("speaker.wave.3.fill");
}

double ClosedView::rowHeight() const { return state_.notch().height(); }

// Can be called again with the same activity to pick up new values; widgets whose mark and kind
// are unchanged stay and are only refreshed.
void ClosedView::show(Live live)
{
    live_ = live;
    const auto [lead, trail] = marks(live, state_.peek());
    const Activity& activity = Activity::shared();
    const auto line = songLine(activity.song(), Media::shared().track());
    const Below kind = belowFor(live, Pomodoro::shared().finished().has_value(), activity.notice().has_value(), line.has_value());

    // The mark is stored before replace() runs, because replace() refreshes the new widget
    // according to the slot's mark.
    if (leading_.mark != lead) {
        leading_.mark = lead;
        replace(leading_, make(lead));
    }
    if (trailing_.mark != trail) {
        trailing_.mark = trail;
        replace(trailing_, make(trail));
    }
    // A second notice has the same kind as the first, so its id decides: a new id brings in a new
    // card, while the same id only updates the card already there.
    const bool newNotice = kind == Below::notice && activity.notice()->id != noticeId_;
    if (below_.kind != kind || newNotice) {
        below_.kind = kind;
        if (kind == Below::notice)
            noticeId_ = activity.notice()->id;
        replace(below_, makeBelow(kind));
    }
    refresh(leading_);
    refresh(trailing_);
    refresh(below_);
    // Comes after the refreshes because they can resize labels: going from 9% to 10% widens the
    // text, and its right edge must stay in place.
    layOut();
}

// Builds the widget with provisional content. The text marks start empty and the bars start still;
// replace() calls refresh() right after to fill in the values.
QWidget* ClosedView::make(Mark mark)
{
    // Without a reported volume the speaker and the meter start at 0.
    const double volume = Activity::shared().volume().value_or(0);
    switch (mark) {
    case Mark::none:
        return nullptr;
    case Mark::cover: {
        const double side = coverSide(rowHeight());
        // The corner radius grows with the cover: a side of 22 gives 5.94.
        return new Artwork(Media::shared().artwork(), side, 0.27 * side, this);
    }
    case Mark::bolt:
        return new SymbolLabel(QStringLiteral("bolt.fill"), 11, green, 0, {QFont::Bold}, this);
    case Mark::timer:
        return new SymbolLabel(QStringLiteral("timer"), 11, orange, 20, {QFont::Bold}, this);
    case Mark::calendar:
        return new SymbolLabel(QStringLiteral("calendar"), 11.5, red, 20, {QFont::Bold}, this);
    case Mark::speaker:
        return new SymbolLabel(speakerSymbol(volume), 12, Qt::white, 22, {QFont::DemiBold, volume}, this);
    case Mark::orb:
        return new SiriOrb(this);
    case Mark::peek: {
        return new PeekButton(false, [] { Media::shared().togglePlayPause(); }, this);
    }
    case Mark::bars:
        return new Bars(false, Qt::white, this);
    case Mark::battery:
    case Mark::timeLeft:
    case Mark::minutes:
        return textMark(QString(), valueFont(), Qt::white, this);
    case Mark::meter:
        return new LevelMeter(volume, this);
    case Mark::siri: {
        // Both parts sit in one parent so that the slot can place and animate them as a single
        // widget.
        auto* pair = new QWidget(this);
        pair->setAttribute(Qt::WA_TransparentForMouseEvents);
        QLabel* name = textMark(QStringLiteral("Siri"), Font::inter(11.5, QFont::Bold), Qt::white, pair);
        auto* bars = new Bars(true, violet, pair);
        const QSize barsSize = Bars::frame.toSize();
        // The taller part sets the height and the other is centred on it: a name 14 high beside
        // bars 18 high starts at y 2.
        const int height = std::max(name->height(), barsSize.height());
        name->move(0, (height - name->height()) / 2);
        bars->setGeometry(name->width() + 6, (height - barsSize.height()) / 2, barsSize.width(), barsSize.height());
        pair->resize(name->width() + 6 + barsSize.width(), height);
        return pair;
    }
    }
    return nullptr;
}

QWidget* ClosedView::makeBelow(Below kind)
{
    switch (kind) {
    case Below::none:
        return nullptr;
    case Below::alarm: {
        Pomodoro& timer = Pomodoro::shared();
        // The fallback only supplies a value; belowFor picks the alarm only when a period has
        // finished.
        auto* card = new AlarmRow(timer.finished().value_or(Pomodoro::Mode::focus), orange, this);
        // The timer is dismissed first, and the running check then reads its state after that, so
        // a period already under way is not started again. With the timer as context, the
        // connection ends with either object.
        connect(card, &AlarmRow::startRequested, &timer, [&timer] {
            timer.dismiss();
            if (!timer.running())
                timer.start();
        });
        connect(card, &AlarmRow::closeRequested, &timer, &Pomodoro::dismiss);
        return card;
    }
    case Below::notice:
        return new NoticeRow(*Activity::shared().notice(), this);
    case Below::song: {
        auto* line = new Marquee(QString(), 34, 48, 0.7, true, this);
        line->setFont(Font::inter(12.5, QFont::DemiBold));
        line->setColor(QColor::fromRgbF(1, 1, 1, 0.94f));
        // Pointer events pass through the line to the view beneath it.
        line->setAttribute(Qt::WA_TransparentForMouseEvents);
        return line;
    }
    }
    return nullptr;
}

// Writes current values into an existing widget. The static casts depend on make() having built
// the class that belongs to the slot's mark, so a change there must be matched here.
void ClosedView::refresh(Slot& slot)
{
    QWidget* widget = slot.widget;
    if (!widget)
        return;
    const Activity& activity = Activity::shared();
    const Media& media = Media::shared();
    const auto soon = Agenda::shared().soon();
    const bool playing = media.track() && media.track()->playing;
    // The slot below never gets a mark, so it is told apart by widget class. An alarm card matches
    // neither cast and keeps the content it was built with.
    if (slot.side == Side::below) {
        if (auto* row = qobject_cast<NoticeRow*>(widget); row && activity.notice())
            row->setNotice(*activity.notice());
        else if (auto* line = qobject_cast<Marquee*>(widget))
            line->setText(songLine(activity.song(), media.track()).value_or(QString()));
        return;
    }
    const double volume = activity.volume().value_or(0);
    switch (slot.mark) {
    case Mark::cover:
        static_cast<Artwork*>(widget)->setImage(media.artwork());
        break;
    case Mark::timer:
        // The symbol follows the mode, so the same widget changes to a cup when a break begins.
        static_cast<SymbolLabel*>(widget)->setName(
            Pomodoro::shared().mode() == Pomodoro::Mode::rest ? QStringLiteral("cup.and.saucer.fill") : QStringLiteral("timer"));
        break;
    case Mark::calendar:
        // The activity may have been chosen for an event that has begun since: it keeps drawing.
        static_cast<SymbolLabel*>(widget)->setColor(soon ? soon->event.color : red);
        break;
    case Mark::speaker: {
        auto* symbol = static_cast<SymbolLabel*>(widget);
        symbol->setName(speakerSymbol(volume));
        symbol->setLook({QFont::DemiBold, volume});
        break;
    }
    case Mark::peek:
        static_cast<PeekButton*>(widget)->setPlaying(playing);
        break;
    case Mark::bars: {
        auto* bars = static_cast<Bars*>(widget);
        bars->setPlaying(playing);
        bars->setColor(media.tint());
        break;
    }
    case Mark::battery:
        setText(widget, QString::number(Battery::shared().level()) + QLatin1Char('%'), green);
        break;
    case Mark::timeLeft:
        setText(widget, Pomodoro::shared().text(), orange);
        break;
    case Mark::minutes:
        // If the event is no longer coming up while the activity still shows, the text reads 0
        // minutes.
        setText(widget, minutesText(soon ? soon->minutes : 0), QColor::fromRgbF(1, 1, 1, 0.9f));
        break;
    case Mark::meter:
        static_cast<LevelMeter*>(widget)->setLevel(volume);
        break;
    // These marks show no changing value, so what make() built stays as it is.
    case Mark::none:
    case Mark::bolt:
    case Mark::orb:
    case Mark::siri:
        break;
    }
}

// Swaps a slot's widget, sending the old one out and bringing the new one in. Either may be null,
// which leaves a plain entrance or a plain exit.
void ClosedView::replace(Slot& slot, QWidget* next)
{
    // Cards blur in and out, the track's line fades; both on timings of their own. Elements
    // beside the notch follow the change's animation, or snap outside one.
    const Transition card{{BlurFade{14, 0, 0.94}, Curve::easeOut(0.32).delayed(0.1)},
        {BlurFade{10, 0, 0.98}, Curve::easeIn(0.12)}};
    const Transition line{{BlurFade{0, 0, 1}, Curve::easeOut(0.45).delayed(0.16)}, {BlurFade{0, 0, 1}, Curve::easeIn(0.18)}};
    const auto& curve = Transaction::current();
    const bool below = slot.side == Side::below;
    // Elements below always animate. Marks do so only inside a transaction with a curve, so the
    // fallback curve in their transition is never seen.
    const bool animate = below || curve.has_value();
    const Transition mark{{markLook(), curve.value_or(Motion::live)}, {markLook(), curve.value_or(Motion::live)}};

    if (QWidget* old = slot.widget) {
        if (animate) {
            // The removal is chosen by the class of the old widget and the insertion by the new
            // one, so a song line can fade out while a card blurs in.
            TransitionLayer::dismiss(old, (!below ? mark : qobject_cast<Marquee*>(old) ? line : card).removal);
        } else {
            old->hide();
            // Deletion waits for the event loop, so a widget whose own handler led to this change
            // can finish it.
            old->deleteLater();
        }
    }
    // Set before refresh(), which reads the widget from the slot.
    slot.widget = next;
    if (!next)
        return;
    // The slot now forgets the old widget, but its entry here remains, so layOut() still moves it
    // while it leaves.
    placed_ << Placed{next, slot.side};
    refresh(slot);
    // Placed after the refresh, since a label has its real size only once its text is set.
    next->setGeometry(frameOf(next, slot.side));
    if (animate) {
        // Hidden first, so that it does not appear at full strength before its transition begins.
        next->hide();
        const Transition& in = !below ? mark : qobject_cast<Marquee*>(next) ? line : card;
        in.insert(next);
    } else {
        next->show();
    }
}

// Marks keep their own size and are centred in the row; elements below take the view's width. In a
// view 300 wide, a trailing mark 24 wide starts at x 266. toAlignedRect rounds outwards, so
// fractions never cut off an edge.
QRect ClosedView::frameOf(QWidget* widget, Side side) const
{
    const double row = rowHeight();
    switch (side) {
    case Side::leading:
        return QRectF(leadingPadding, (row - widget->height()) / 2, widget->width(), widget->height()).toAlignedRect();
    case Side::trailing:
        return QRectF(width() - trailingPadding - widget->width(), (row - widget->height()) / 2, widget->width(),
            widget->height()).toAlignedRect();
    case Side::below:
        if (qobject_cast<Marquee*>(widget))
            return QRectF(14, row, std::max(0.0, width() - 28.0), 22).toAlignedRect();
        // Everything below that is neither a line nor an alarm card gets the notice height, so
        // another kind of card would need its own case.
        return QRectF(0, row, width(), qobject_cast<AlarmRow*>(widget) ? AlarmRow::cardHeight : NoticeRow::cardHeight).toAlignedRect();
    }
    return {};
}

void ClosedView::layOut()
{
    // A QPointer turns null when its widget is destroyed. Such entries must go before the loop,
    // which dereferences each one.
    placed_.removeIf([](const Placed& placed) { return placed.widget.isNull(); });
    for (const Placed& placed : placed_)
        placed.widget->setGeometry(frameOf(placed.widget, placed.side));
    // Pictures of elements on their way in or out stay over their element as the edges move.
    for (auto* layer : findChildren<TransitionLayer*>(QString(), Qt::FindDirectChildrenOnly))
        if (layer->target())
            layer->setGeometry(layer->target()->geometry());
}

void ClosedView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Trailing and lower elements depend on the width, so they are placed again at every step of a
    // width animation.
    layOut();
}
