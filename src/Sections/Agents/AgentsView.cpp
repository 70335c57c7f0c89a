/*
 * Turns the current sessions and token counts into a painted band and keeps its moving parts in
 * step with them. Each change signal or resize runs follow(), which computes the lanes and places
 * and hands them as targets to the pills, chip, strips and total; paintEvent() then draws whatever
 * those hold at that moment. Painting, tooltips and follow() all derive geometry from the same
 * static layout functions, so a change there reaches all three. Showing and hiding the widget
 * switch the services' polling on and off.
 */
#include "Sections/Agents/AgentsView.h"

#include "Island/NotchState.h"
#include "Kit/MinLabel.h"
#include "Model/AppLanguage.h"
#include "Model/Font.h"
#include "Motion/Slices.h"
#include "Motion/Transaction.h"
#include "Platform/Clock.h"
#include "Sections/Agents/AgentFigure.h"
#include "Sections/Agents/DayStrip.h"
#include "Sections/Agents/SessionPill.h"

#include <QFontMetricsF>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace {

constexpr double rightWidth = 104;
constexpr double dividerBox = 41;
constexpr double laneHeight = 26;
constexpr double runningHeight = 24;
constexpr double chipPadding = 9;

QFont rulerFont() { return Font::inter(10, QFont::Medium); }
QFont nameFont() { return Font::inter(13, QFont::DemiBold); }
QFont tokensFont() { return Font::inter(12.5, QFont::DemiBold); }
QFont unitFont() { return Font::inter(12, QFont::Medium); }

QFont totalFont(double size)
{
    QFont font = Font::inter(size, QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, -0.6);
    return font;
}

double lineHeight(const QFont& font) { return std::ceil(QFontMetricsF(font).height()); }

QColor white(double opacity) { return QColor::fromRgbF(1, 1, 1, float(opacity)); }

} // namespace

AgentsView::AgentsView(NotchState& state, Agents& agents, Usage& usage, QWidget* parent)
    : QWidget(parent), state_(state), agents_(agents), usage_(usage)
{
    setAttribute(Qt::WA_TranslucentBackground);
    connect(&agents_, &Agents::changed, this, &AgentsView::follow);
    connect(&usage_, &Usage::changed, this, &AgentsView::follow);
    // The first fill is not animated, so the view starts at the present state instead of rolling
    // up from zero. The widget has not got its final width yet; resizeEvent() places everything
    // again.
    withoutAnimation([&] { follow(); });
}

// Needed for a view destroyed while visible: by the time the QWidget destructor runs, this class's
// hideEvent() can no longer be reached. Both services must therefore outlive the view.
AgentsView::~AgentsView() { setWatching(false); }

QSize AgentsView::sizeHint() const { return QSize(int(std::lround(state_.paneWidth())), int(bandHeight)); }

QString AgentsView::round(qint64 n)
{
    if (n < 1000)
        return QString::number(n);
    if (n < 10000)
        return QString::asprintf("%.1fk", double(n) / 1000);
    // Integer division cuts instead of rounding, so 152900 reads 152k.
    if (n < 1000000)
        return QString::number(n / 1000) + "k";
    return QString::asprintf("%.1fM", double(n) / 1000000);
}

QList<const Agents::Kind*> AgentsView::laneKinds(const QList<Agents::Session>& sessions)
{
    const bool desk = std::any_of(sessions.begin(), sessions.end(), [](const Agents::Session& s) { return s.kind == "desk"; });
    QList<const Agents::Kind*> kinds;
    for (const Agents::Kind& kind : Agents::kinds())
        if (!kind.app || desk)
            kinds.append(&kind);
    return kinds;
}

QList<qint64> AgentsView::laneSlots(const Agents::Kind& kind, const Usage::Count& count,
    const QList<Agents::Session>& sessions, qint64 now)
{
    if (!kind.app)
        return count.slots;
    const auto session = std::find_if(sessions.begin(), sessions.end(), [&](const Agents::Session& s) { return s.kind == kind.id; });
    if (session == sessions.end())
        return {};
    // Counts back from the present slot by the session's age: at slot 50, a session 1500 seconds
    // old covers 48, 49 and 50. The lower bound of 0 cuts off time before midnight, and the upper
    // bound of 143 stays within the strip's 144 slots.
    const qint64 last = std::min<qint64>(now, 143);
    QList<qint64> slots;
    for (qint64 slot = std::max<qint64>(0, last - session->seconds() / 600); slot <= last; ++slot)
        slots.append(slot);
    return slots;
}

qint64 AgentsView::total(const QMap<QString, Usage::Count>& counts)
{
    qint64 sum = 0;
    // Sums over the known kinds, so a count stored under some other id does not enter the total.
    for (const Agents::Kind& kind : Agents::kinds())
        sum += counts.value(kind.id).tokens;
    return sum;
}

// The division drops the unfinished step: 10:05 is 36300 seconds after midnight and gives slot 60.
qint64 AgentsView::slotNow(const QDateTime& now) { return Usage::midnight(now).secsTo(now) / 600; }

AgentsView::Layout AgentsView::layout(double width, int lanes)
{
    Layout out;
    // The left column takes what the total and divider leave: a width of 600 gives 455. The clamps
    // here and on the strip keep widths from going negative in a very narrow widget.
    const double left = std::max(0.0, width - rightWidth - dividerBox);
    const double rulerLine = lineHeight(rulerFont());
    const double columnHeight = runningHeight + 8 + laneHeight * lanes + 3 + rulerLine;
    double y = (bandHeight - columnHeight) / 2;
    out.running = QRectF(0, y, left, runningHeight);
    y += runningHeight + 8;
    for (int i = 0; i < lanes; ++i) {
        Lane lane;
        lane.row = QRectF(0, y, left, laneHeight);
        const double middle = y + laneHeight / 2;
        lane.figure = QRectF(0, middle - 10, 20, 20);
        lane.name = QRectF(32, y, 92, laneHeight);
        // The 56 held back is the 44 wide token column plus a gap of 12: with left at 455 the
        // strip runs from 136 to 399 and the tokens start at 411.
        lane.strip = QRectF(136, middle - 5, std::max(0.0, left - 136 - 56), 10);
        lane.tokens = QRectF(left - 44, y, 44, laneHeight);
        out.lanes.append(lane);
        y += laneHeight;
    }
    // Must keep the same left edge and width as the lane strips, or the hour labels no longer
    // stand under their slots.
    out.ruler = QRectF(136, y + 3, std::max(0.0, left - 136 - 56), rulerLine);
    out.divider = QRectF(left + 20, 6, 1, bandHeight - 12);

    const double captionHeight = lineHeight(MinLabel::font());
    const double totalHeight = lineHeight(totalFont(30));
    const double unitHeight = lineHeight(unitFont());
    const double stack = captionHeight + 4 + totalHeight + unitHeight;
    const double x = left + dividerBox;
    double top = (bandHeight - stack) / 2;
    out.caption = QRectF(x, top, rightWidth, captionHeight);
    top += captionHeight + 4;
    out.total = QRectF(x, top, rightWidth, totalHeight);
    top += totalHeight;
    out.unit = QRectF(x, top, rightWidth, unitHeight);
    return out;
}

AgentsView::Running AgentsView::running(const QList<Agents::Session>& sessions, double width)
{
    Running out;
    const qsizetype shown = sessions.size() <= 3 ? sessions.size() : 3;
    double chipWidth = 0;
    if (sessions.size() > 3) {
        chipWidth = std::ceil(QFontMetricsF(MoreChip::font()).horizontalAdvance(MoreChip::text(sessions.size() - 3)))
            + 2 * chipPadding;
    }
    // Places shorten in the middle, equally, when the pills do not fit as they are.
    QList<double> places;
    // Counts the gaps of 6: three pills alone have two, and three pills with a chip have three, as
    // the chip needs one before it. With no pills the sum is forced to 0, since the formula would
    // give -6.
    double wanted = shown > 0 ? 6.0 * double(shown - (chipWidth > 0 ? 0 : 1)) + chipWidth : 0;
    for (qsizetype i = 0; i < shown; ++i) {
        places.append(SessionPill::placeWidth(sessions[i]));
        wanted += SessionPill::width(sessions[i], places.last());
    }
    if (wanted > width && shown > 0) {
        double excess = wanted - width;
        // Take from the widest places first until the row fits.
        while (excess > 0.5) {
            const auto widest = std::max_element(places.begin(), places.end());
            if (*widest <= 0)
                break;
            // Each pass takes an eighth of the widest place, at least 1, and no more than is still
            // needed. Places of 80 and 40 with an excess of 15 go to 70, then to 65, and the 40 is
            // untouched. The minimum cut of 1 keeps the loop from crawling, and the test for zero
            // above ends it when no place has anything left to give, even if the row is still too
            // wide.
            const double cut = std::min(excess, std::max(1.0, *widest / 8));
            *widest = std::max(0.0, *widest - cut);
            excess -= cut;
        }
    }
    double x = 0;
    for (qsizetype i = 0; i < shown; ++i) {
        const double w = SessionPill::width(sessions[i], places[i]);
        out.pills.append(QRectF(x, 0, w, SessionPill::height));
        x += w + 6;
    }
    // After the pill loop x already includes the gap behind the last pill, so the chip goes
    // exactly there.
    if (chipWidth > 0)
        out.chip = QRectF(x, 0, chipWidth, SessionPill::height);
    return out;
}

void AgentsView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QList<Agents::Session>& sessions = agents_.sessions();
    const QList<const Agents::Kind*> kinds = laneKinds(sessions);
    // Lanes are made from the number of kinds, so shape.lanes[i] and kinds[i] belong together in
    // the loop below.
    const Layout shape = layout(width(), int(kinds.size()));

    // Running row.
    if (sessions.isEmpty()) {
        painter.setFont(Font::inter(12, QFont::Medium));
        painter.setPen(white(0.6));
        painter.drawText(shape.running, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
            QFontMetricsF(painter.font())
                .elidedText(L("Nobody is working right now", "Сейчас никто не работает"), Qt::ElideRight, shape.running.width()));
    }
    // Pills that are leaving are still drawn after the last session has gone.
    pills_.paint(painter, shape.running.topLeft());
    chip_.paint(painter, shape.running.topLeft());

    // Lanes.
    for (qsizetype i = 0; i < kinds.size(); ++i) {
        const Agents::Kind& kind = *kinds[i];
        const Lane& lane = shape.lanes[i];
        const Usage::Count count = usage_.count(kind.id);
        const bool live = std::any_of(sessions.begin(), sessions.end(), [&](const Agents::Session& s) { return s.kind == kind.id; });
        // The constant step 0 holds an awake figure in its even pose; here only the sleep state
        // changes how it looks.
        AgentFigure::paint(painter, lane.figure.topLeft(), &kind, 20, !live, 0);
        painter.setFont(nameFont());
        painter.setPen(Qt::white);
        painter.drawText(lane.name, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
            QFontMetricsF(nameFont()).elidedText(kind.name, Qt::ElideRight, lane.name.width()));
        // Looks up without inserting, because operator[] would add a null strip. A kind that
        // follow() has not reached yet gets an empty track.
        const auto strip = strips_.find(kind.id);
        DayStrip::paint(painter, lane.strip, strip == strips_.end() ? QList<DayStrip::Bar>() : strip->second->bars());
        if (!kind.app) {
            painter.setFont(tokensFont());
            painter.setPen(Qt::white);
            painter.drawText(lane.tokens, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, round(count.tokens));
        }
    }

    // Hour ruler: each label at the start of its four-hour sixth.
    painter.setFont(rulerFont());
    painter.setPen(white(0.45));
    const char* hours[] = {"00", "04", "08", "12", "16", "20"};
    for (int i = 0; i < 6; ++i) {
        // A sixth of the ruler is 24 slots, so "08" starts a third of the way along, at slot 48.
        const QRectF cell(shape.ruler.left() + shape.ruler.width() * i / 6, shape.ruler.top(), shape.ruler.width() / 6, shape.ruler.height());
        painter.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, QString::fromLatin1(hours[i]));
    }

    Slices::paint(painter, shape.divider, Slices::lineRows, [&] { painter.fillRect(shape.divider, white(0.12)); });

    // Today's total.
    painter.setFont(MinLabel::font());
    painter.setPen(white(0.6));
    painter.drawText(shape.caption, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, MinLabel::shown(L("Today", "Сегодня")));
    // Shrinks to 70 % before it is cut.
    double size = 30;
    // Measures the text the total is rolling to, so the size does not flicker with the digits in
    // between. At most 18 steps lead from 30 to 21, where it stops even if the text is still too
    // wide.
    while (size > 21 && QFontMetricsF(totalFont(size)).horizontalAdvance(total_.text()) > shape.total.width())
        size -= 0.5;
    painter.setFont(totalFont(size));
    painter.setPen(Qt::white);
    total_.paint(painter, shape.total, Qt::AlignLeft | Qt::AlignVCenter);
    painter.setFont(unitFont());
    painter.setPen(white(0.6));
    painter.drawText(shape.unit, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, L("tokens", "токенов"));
}

bool AgentsView::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QList<Agents::Session>& sessions = agents_.sessions();
        const Layout shape = layout(width(), int(laneKinds(sessions).size()));
        // These are the places the pills are heading for, not where they are drawn during a move.
        // Pill i stands for sessions[i], which the help text below relies on.
        const Running row = running(sessions, shape.running.width());
        for (qsizetype i = 0; i < row.pills.size(); ++i) {
            if (row.pills[i].translated(shape.running.topLeft()).contains(help->pos())) {
                QToolTip::showText(help->globalPos(), SessionPill::help(sessions[i]), this);
                return true;
            }
        }
        QToolTip::hideText();
        // Off the pills the event is handled but left ignored, so Qt can still offer it to the
        // parent widget.
        event->ignore();
        return true;
    }
    return QWidget::event(event);
}

void AgentsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    setWatching(true);
}

void AgentsView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The places depend on the width, so the pills and chip need new targets even though no
    // session changed.
    follow();
}

void AgentsView::follow()
{
    const QList<Agents::Session>& sessions = agents_.sessions();
    const QList<const Agents::Kind*> kinds = laneKinds(sessions);
    const Layout shape = layout(width(), int(kinds.size()));
    const Running row = running(sessions, shape.running.width());
    pills_.set(sessions, row.pills);
    // The sessions without a pill are the chip's number: five sessions and three pills give 2.
    // With three or fewer it is 0, which sends the chip away.
    chip_.set(sessions.size() - row.pills.size(), row.chip);
    // The total counts up as tokens are spent; it rolls down only on a new day.
    const qint64 sum = total(usage_.counts());
    // Compares the exact sums, as two different totals can share one short text. The direction is
    // set before the text that rolls by it, and shownTotal_ is updated only after the comparison.
    total_.setCountsDown(sum < shownTotal_);
    total_.setText(round(sum));
    shownTotal_ = sum;
    const qint64 now = slotNow(Clock::now());
    for (const Agents::Kind* kind : kinds) {
        // A kind seen for the first time gets a null entry here, filled at once. Entries are not
        // erased, so a kind that loses its lane finds its old strip when it returns.
        std::unique_ptr<LaneStrip>& strip = strips_[kind->id];
        if (!strip)
            strip = std::make_unique<LaneStrip>(this);
        const bool live = std::any_of(sessions.begin(), sessions.end(), [&](const Agents::Session& s) { return s.kind == kind->id; });
        strip->set(laneSlots(*kind, usage_.count(kind->id), sessions, now), live, now);
    }
    update();
}

void AgentsView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    setWatching(false);
}

void AgentsView::setWatching(bool on)
{
    // Show, hide and the destructor can each ask for the state already in force. This test pairs
    // each watch() with exactly one unwatch().
    if (watching_ == on)
        return;
    watching_ = on;
    if (on) {
        agents_.watch();
        usage_.watch();
    } else {
        agents_.unwatch();
        usage_.unwatch();
    }
}
