/*
 * Draws the elapsed and total times around a bar with a knob, and turns a left-button drag into
 * one seek on release. `refresh` takes the position from the drag or from the track and clock,
 * then sets `fill_` moving towards it. `showFill` turns those movements into small repaints and
 * records the drawn share in `drawnFill_`, which `paintEvent` uses. A repeating tick runs
 * `refresh` from the time the widget is shown until it is hidden.
 */
#include "Sections/Music/SeekBar.h"

#include "Model/Font.h"
#include "Motion/Motion.h"
#include "Platform/Clock.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

QFont labelFont() { return Font::inter(11, QFont::Medium); }
const QColor labelColor = QColor::fromRgbF(1, 1, 1, 0.6f);
constexpr double spacing = 10;
// Far beyond any track, and still a whole number of seconds a 64-bit integer holds.
constexpr double longest = 1e15;

// The labels' metrics and the width every digit takes: that of the widest one, so the label
// does not jitter as it counts. Made once: the bar's place is worked out with every step of its
// fill.
struct LabelMetrics {
    QFontMetricsF metrics{labelFont()};
    double cell = 0;
    LabelMetrics()
    {
        for (char digit = '0'; digit <= '9'; ++digit)
            cell = std::max(cell, metrics.horizontalAdvance(QChar(digit)));
    }
};

const LabelMetrics& labelMetrics()
{
    // Built on the first call and not at program start, since fonts need the application to exist.
    static const LabelMetrics made;
    return made;
}

// Centres each character in its own cell. The widths must match those in `labelWidth`, or the
// right label would miss the edge and the bar its place.
void drawTabular(QPainter& painter, const QString& text, double x, const QRectF& row)
{
    const QFontMetricsF& metrics = labelMetrics().metrics;
    const double cell = labelMetrics().cell;
    for (const QChar c : text) {
        const double w = c.isDigit() ? cell : metrics.horizontalAdvance(c);
        painter.drawText(QRectF(x, row.top(), w, row.height()), Qt::AlignCenter, QString(c));
        x += w;
    }
}

} // namespace

SeekBar::SeekBar(const Media::Track& track, std::function<void(double)> seek, QWidget* parent)
    : QWidget(parent), track_(track), seek_(std::move(seek)), motion_(new QWidget(this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setMouseTracking(true);
    motion_->hide();
    fill_.onChange([this] { showFill(); });
    refresh();
}

QString SeekBar::format(double seconds)
{
    if (!std::isfinite(seconds) || seconds < 0)
        seconds = 0;
    // The cap comes before the cast, because converting a double too large for the integer is
    // undefined. 125.9 gives "2:05", and an hour reads "60:00" as minutes are not split further.
    const qint64 whole = qint64(std::min(seconds, longest));
    return QStringLiteral("%1:%2").arg(whole / 60).arg(whole % 60, 2, 10, QLatin1Char('0'));
}

double SeekBar::position(const Media::Track& track, const QDateTime& now, std::optional<double> dragValue)
{
    if (dragValue)
        return *dragValue;
    double live = 0;
    // The reported position is carried on from its timestamp: 30 seconds elapsed, reported 4
    // seconds ago at rate 1.5, gives 36. A rate of 0 on a playing track counts as normal speed.
    if (track.playing && track.timestamp.isValid())
        live = track.timestamp.msecsTo(now) / 1000.0 * (track.rate == 0 ? 1 : track.rate);
    double seconds = track.elapsed + live;
    // Written as a negated comparison so that NaN, which fails every comparison, also becomes 0.
    if (!(seconds >= 0))
        seconds = 0;
    // A duration of 0 or less sets no upper limit.
    if (track.duration > 0 && seconds > track.duration)
        seconds = track.duration;
    return seconds;
}

double SeekBar::fraction(double position, double duration)
{
    if (!(duration > 0) || !std::isfinite(duration) || !(position >= 0))
        return 0;
    return std::min(position / duration, 1.0);
}

double SeekBar::knobOffset(double fraction, double width)
{
    // This is the knob's left edge: its centre follows the fill's end but the knob stays within
    // the bar. A bar narrower than the knob gives 0.
    return std::min(std::max(fraction * width - knobSide / 2, 0.0), std::max(width - knobSide, 0.0));
}

std::optional<double> SeekBar::dragValue(double x, double width, double duration)
{
    // Without a known duration there is nothing to seek in, so no drag can start. Otherwise, a
    // pointer at 50 on a bar 200 wide in a 240 second track gives 60.
    if (!(duration > 0) || !(width > 0))
        return std::nullopt;
    return duration * std::clamp(x / width, 0.0, 1.0);
}

void SeekBar::setTrack(const Media::Track& track)
{
    if (track_ == track)
        return;
    const bool wasPlaying = track_.playing;
    track_ = track;
    refresh();
    update();
    // The tick's period depends on whether the track plays, so it is set again when that changes.
    // A hidden bar gets its tick in `showEvent`.
    if (wasPlaying != track_.playing && isVisible())
        schedule();
}

QSize SeekBar::sizeHint() const { return {300, int(barHeight)}; }

double SeekBar::labelWidth(const QString& text) const
{
    const QFontMetricsF& metrics = labelMetrics().metrics;
    const double cell = labelMetrics().cell;
    double width = 0;
    for (const QChar c : text)
        width += c.isDigit() ? cell : metrics.horizontalAdvance(c);
    return std::ceil(width);
}

// The bar takes what the two labels leave, so its place depends on `shown_`. Painting and pointer
// handling both ask here, which keeps them in agreement.
QRectF SeekBar::barRect() const
{
    const double left = labelWidth(format(shown_)) + spacing;
    const double right = labelWidth(format(track_.duration > 0 ? track_.duration : 0)) + spacing;
    return {left, (height() - barHeight) / 2, std::max(0.0, width() - left - right), barHeight};
}

void SeekBar::refresh()
{
    // The old text is taken before `shown_` changes, to tell below whether the label needs
    // repainting.
    const QString was = format(shown_);
    shown_ = position(track_, Clock::now(), drag_);
    const double share = fraction(shown_, track_.duration);
    // While dragging the bar follows the pointer; otherwise it glides over one refresh period,
    // stepping no more often than it moves a device pixel.
    if (drag_ || !isVisible()) {
        fill_.snap(share);
    } else {
        // A move of 0.005 on a bar 200 wide at a pixel ratio of 2 crosses 2 device pixels, so the
        // pace is half the refresh period.
        const double pixels = std::abs(share - fill_.value()) * barRect().width() * devicePixelRatioF();
        fill_.setPace(pixels > 1 ? refreshPlaying / pixels : refreshPlaying);
        fill_.set(share, Curve::linear(refreshPlaying));
    }
    const QString now = format(shown_);
    if (now == was)
        return;
    // A label of another width moves the bar.
    if (labelWidth(now) != labelWidth(was))
        update();
    else
        update(QRectF(0, 0, labelWidth(now) + 1, height()).toAlignedRect());
}

QRectF SeekBar::knobArea(double share) const
{
    const QRectF bar = barRect();
    // Covers the knob at its largest, its two shadow rings of 0.7 each and one pixel to spare.
    const double reach = knobSide / 2 * activeScale + 2 * 0.7 + 1;
    const double centre = bar.left() + knobOffset(std::clamp(share, 0.0, 1.0), bar.width()) + knobSide / 2;
    return {centre - reach, 0, 2 * reach, double(height())};
}

void SeekBar::showFill()
{
    const double share = std::clamp(fill_.value(), 0.0, 1.0);
    // While the track plays each glide ends where the next begins: the fill is drawn exactly
    // once it stands still, and until then as it moves whole pixels.
    if ((fill_.moving() || (track_.playing && !drag_))
        && std::abs(share - drawnFill_) * barRect().width() * devicePixelRatioF() < 1)
        return;
    // The fill's end lies under the knob, and between the two knobs where it jumped further.
    update((knobArea(drawnFill_) | knobArea(share)).toAlignedRect());
    // Changed only when a repaint is asked for, so skipped steps add up against the last drawn
    // place until they make a whole pixel.
    drawnFill_ = share;
}

void SeekBar::schedule()
{
    tick_ = Scheduler::shared().every(track_.playing ? refreshPlaying : refreshPaused, [this] { refresh(); });
}

void SeekBar::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    refresh();
    schedule();
}

void SeekBar::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    tick_.cancel();
    // A drag cut short by hiding is dropped without a seek.
    drag_.reset();
    setHover(false);
}

void SeekBar::setHover(bool hover)
{
    if (hover_ == hover)
        return;
    hover_ = hover;
    withAnimation(Motion::quick, [&] { knob_.set(active() ? activeScale : 1.0); });
}

void SeekBar::dragTo(double x)
{
    // Measured again on each move, because the elapsed label may change width during the drag and
    // shift the bar.
    const QRectF bar = barRect();
    const auto value = dragValue(x - bar.left(), bar.width(), track_.duration);
    if (!value)
        return;
    const bool starting = !drag_;
    drag_ = value;
    if (starting)
        withAnimation(Motion::quick, [&] { knob_.set(activeScale); });
    refresh();
}

void SeekBar::mousePressEvent(QMouseEvent* event)
{
    // A press on the labels or beside the bar is ignored, which lets the parent have it.
    if (event->button() != Qt::LeftButton || !barRect().contains(event->position())) {
        event->ignore();
        return;
    }
    dragTo(event->position().x());
}

void SeekBar::mouseMoveEvent(QMouseEvent* event)
{
    // While a button is held, moves keep coming from outside the widget, so hovering is tested by
    // position.
    setHover(rect().contains(event->position().toPoint()));
    if (event->buttons() & Qt::LeftButton && drag_)
        dragTo(event->position().x());
}

void SeekBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The drag is cleared before the callback runs, so a track update arriving from within it is
    // not overridden by the old drag value. A release that ends no drag seeks nothing.
    const std::optional<double> value = std::exchange(drag_, std::nullopt);
    if (value && seek_)
        seek_(*value);
    withAnimation(Motion::quick, [&] { knob_.set(active() ? activeScale : 1.0); });
    refresh();
}

void SeekBar::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    setHover(true);
}

void SeekBar::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    setHover(false);
}

void SeekBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF row(rect());
    painter.setFont(labelFont());
    painter.setPen(labelColor);
    drawTabular(painter, format(shown_), 0, row);
    const QString length = format(track_.duration > 0 ? track_.duration : 0);
    drawTabular(painter, length, width() - labelWidth(length), row);

    const QRectF bar = barRect();
    const double w = bar.width();
    const double middle = bar.center().y();
    // The drawn share is used and not the fill's live value, so the picture matches the areas
    // `showFill` marks for repainting.
    const double share = drawnFill_;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(1, 1, 1, 0.2f));
    painter.drawRoundedRect(QRectF(bar.left(), middle - 2, w, 4), 2, 2);
    painter.setBrush(Qt::white);
    if (share * w > 0)
        painter.drawRoundedRect(QRectF(bar.left(), middle - 2, share * w, 4), 2, 2);

    const double scale = knob_.value();
    const QPointF centre(bar.left() + knobOffset(share, w) + knobSide / 2, middle);
    const double radius = knobSide / 2 * scale;
    painter.setBrush(QColor::fromRgbF(0, 0, 0, 0.3f));
    // The larger ring goes first and the smaller one over it, one point lower than the knob, so
    // the shadow is darker close in.
    for (int ring = 2; ring >= 1; --ring) {
        painter.setOpacity(0.5);
        painter.drawEllipse(centre + QPointF(0, 1), radius + ring * 0.7, radius + ring * 0.7);
    }
    // Without this the knob would be drawn at half strength.
    painter.setOpacity(1);
    painter.setBrush(Qt::white);
    painter.drawEllipse(centre, radius, radius);
}
