#include "Kit/Bars.h"

#include "Kit/StraightPaint.h"
#include "Motion/FrameClock.h"
#include "Motion/Motion.h"
#include "Motion/Swing.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

const Bars::Bar::Swing& Bars::Bar::swing(int index)
{
    static constexpr std::array<Swing, 4> table{{
        {0.44, 0.34, 1.0},
        {0.58, 0.26, 0.78},
        {0.37, 0.42, 0.92},
        {0.51, 0.30, 0.66},
    }};
    return table[std::clamp(index, 0, 3)];
}

double Bars::Bar::factor(int index, bool playing, std::optional<double> upFor)
{
    if (!playing)
        return still;
    const Swing& s = swing(index);
    if (!upFor)
        return s.low;
    return s.low + (s.high - s.low) * ::Swing::at(*upFor, s.duration);
}

Bars::Bar::Bar(int index, bool playing) : index_(index), playing_(playing) {}

void Bars::Bar::start(std::function<void()> moved)
{
    if (!playing_ || up() || delay_.pending())
        return;
    delay_ = Scheduler::shared().after(index_ * stagger, [this, moved = std::move(moved)] {
        upSince_ = FrameClock::now();
        moved();
    });
}

double Bars::Bar::factor(double now) const
{
    if (upSince_ && Motion::animationsOff())
        return playing_ ? swing(index_).high : still;
    return factor(index_, playing_, upSince_ ? std::optional(now - *upSince_) : std::nullopt);
}

Bars::Bars(bool playing, const QColor& color, QWidget* parent) : QWidget(parent), playing_(playing), color_(color)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(sizeHint());
    renew();
}

Bars::~Bars() { stopTicking(); }

QSize Bars::sizeHint() const { return frame.toSize(); }

void Bars::setPlaying(bool playing)
{
    if (playing_ == playing)
        return;
    playing_ = playing;
    renew();
}

void Bars::setScale(double scale, const QSize& box)
{
    scale_ = scale;
    setFixedSize(box);
    update();
}

void Bars::setOpacity(double opacity)
{
    if (opacity_ == opacity)
        return;
    opacity_ = opacity;
    update();
}

void Bars::setColor(const QColor& color)
{
    if (color_ == color)
        return;
    color_ = color;
    update();
}

void Bars::renew()
{
    for (int i = 0; i < 4; ++i)
        bars_[i] = std::make_unique<Bar>(i, playing_);
    if (isVisible())
        startTicking();
    else
        stopTicking();
    update();
}

void Bars::startTicking()
{
    if (!playing_)
        return;
    for (auto& bar : bars_)
        bar->start([this] { update(); });
    if (Motion::animationsOff())
        return;
    ticker_ = &Ticker::of(this);
    ticker_->add(this);
}

void Bars::stopTicking()
{
    if (ticker_)
        ticker_->remove(this);
}

std::array<double, 4> Bars::heights() const
{
    const double now = FrameClock::now();
    std::array<double, 4> out;
    for (int i = 0; i < 4; ++i)
        out[i] = bars_[i]->factor(now) * Bar::height;
    return out;
}

bool Bars::step(double now)
{
    // A window whose other motion wants frames sooner than the bars' pace steps them with every
    // frame: they move on only at their own (a frame may come a little before its beat).
    if (now - shownAt_ < framePace - 0.25 / 60)
        return playing_ && isVisible();
    shownAt_ = now;
    // Painted within the frame rather than through a posted update request: the bars are most
    // often the only thing moving, and posting wakes the event loop a second time every frame.
    // While nothing else in the window moves (the ticker keeps the bars' own pace), the frame goes
    // straight into the window; with other motion it is painted along with the rest, so that no
    // frame shows the bars ahead of what lies under them.
    if (!(ticker_ && ticker_->interval() >= framePace && StraightPaint::show(this)))
        repaint();
    return playing_ && isVisible();
}

void Bars::finish() { update(); }

void Bars::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    startTicking();
}

void Bars::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    stopTicking();
}

void Bars::paintEvent(QPaintEvent*)
{
    const std::array<double, 4> h = heights();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color_);
    painter.setOpacity(opacity_);
    const QPointF centre = QRectF(rect()).center();
    painter.translate(centre);
    painter.scale(scale_, scale_);
    painter.translate(-centre);
    const double middle = height() / 2.0;
    const double left = (width() - frame.width()) / 2;
    for (int i = 0; i < 4; ++i) {
        const double x = left + i * (Bar::width + spacing);
        // The capsule scaled vertically: its ends flatten with it.
        const double radius = Bar::width / 2;
        painter.drawRoundedRect(QRectF(x, middle - h[i] / 2, Bar::width, h[i]), radius, radius * h[i] / Bar::height);
    }
}
