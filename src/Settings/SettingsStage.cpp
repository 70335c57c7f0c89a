#include "Settings/SettingsStage.h"

#include "Model/Config.h"
#include "Motion/FrameClock.h"
#include "Motion/Motion.h"
#include "Motion/Transaction.h"
#include "Settings/AppearanceDemo.h"
#include "Settings/BehaviorDemo.h"
#include "Settings/HotkeysDemo.h"
#include "Settings/Ink.h"
#include "Settings/LiveDemo.h"
#include "Settings/NoticeDemo.h"
#include "Settings/RealPane.h"
#include "Settings/StageMiniatures.h"
#include "Settings/TerminalDemo.h"

#include <QPainter>
#include <QResizeEvent>

SettingsStage::SettingsStage(SettingsPage page, QWidget* parent)
    : QGraphicsView(parent), page_(page), backdrop_(SettingsPages::color(page))
{
    setFixedHeight(height);
    setMinimumWidth(200);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setInteractive(false);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    // A change inside the demonstration (a real section's view drawing anew) repaints only where
    // it lies; the drift and the demonstrations' own motion repaint the whole stage.
    setViewportUpdateMode(QGraphicsView::SmartViewportUpdate);
    setScene(&scene_);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    viewport()->setAutoFillBackground(false);
    // The stage covers all of itself, so nothing under it is drawn again with each of its frames.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    demo_ = makeDemo(page, viewport());
    if (demo_)
        scene_.addItem(demo_);
}

SettingsStage::~SettingsStage()
{
    if (ticker_)
        ticker_->remove(this);
    // The demo's animated values belong to the viewport; they go first.
    delete demo_;
}

StageDemo* SettingsStage::makeDemo(SettingsPage page, QWidget* canvas)
{
    Config& config = Config::shared();
    switch (page) {
    case SettingsPage::general:
        return new BehaviorDemo(config, canvas);
    case SettingsPage::appearance:
        return new AppearanceDemo(config, canvas);
    case SettingsPage::home:
        return new RealPane(Pane::home, config, canvas);
    case SettingsPage::music:
        return new RealPane(Pane::music, config, canvas);
    case SettingsPage::calendar:
        return new RealPane(Pane::calendar, config, canvas);
    case SettingsPage::tray:
        return new RealPane(Pane::tray, config, canvas);
    case SettingsPage::clipboard:
        return new RealPane(Pane::clipboard, config, canvas);
    case SettingsPage::agents:
        return new RealPane(Pane::agents, config, canvas);
    case SettingsPage::terminal:
        return new TerminalDemo(canvas);
    case SettingsPage::live:
        return new LiveDemo(config, canvas);
    case SettingsPage::notifications:
        return new NoticeDemo(config, canvas);
    case SettingsPage::hotkeys:
        return new HotkeysDemo(config, canvas);
    case SettingsPage::permissions:
    case SettingsPage::about:
        return nullptr;
    }
    return nullptr;
}

void SettingsStage::setTick(int tick)
{
    tick_ = tick;
    if (demo_)
        demo_->setTick(tick);
    viewport()->update();
}

void SettingsStage::advance()
{
    withAnimation(Motion::live, [&] { setTick(tick_ + 1); });
}

void SettingsStage::showEvent(QShowEvent* event)
{
    QGraphicsView::showEvent(event);
    if (demo_)
        demo_->show();
    beat_ = Scheduler::shared().every(beat, [this] { advance(); });
    shownAt_ = FrameClock::now();
    driftTo(shownAt_);
    ticker_ = &Ticker::of(this);
    ticker_->add(this);
}

void SettingsStage::hideEvent(QHideEvent* event)
{
    beat_.cancel();
    if (ticker_)
        ticker_->remove(this);
    // Hiding the demo hides the real views inside it too, so their own motion stops.
    if (demo_)
        demo_->hide();
    QGraphicsView::hideEvent(event);
}

void SettingsStage::driftTo(double now)
{
    const double seconds = now - shownAt_;
    backdrop_.setDrift(StageWallpaper::drift(seconds));
    pace_ = StageWallpaper::interval(seconds, width(), driftStep);
    // A frame may come a little early.
    nextDrift_ = now + pace_ - 0.25 / 60;
    viewport()->update();
}

bool SettingsStage::step(double now)
{
    // Frames come at the display's rate while a demonstration moves; the wallpaper keeps its own.
    if (now >= nextDrift_)
        driftTo(now);
    return isVisible();
}

void SettingsStage::finish()
{
    backdrop_.setDrift(1);
    viewport()->update();
}

void SettingsStage::resizeEvent(QResizeEvent* event)
{
    QGraphicsView::resizeEvent(event);
    const QSizeF size = QSizeF(event->size());
    scene_.setSceneRect(QRectF(QPointF(), size));
    if (demo_)
        demo_->setStageSize(size);
}

void SettingsStage::drawBackground(QPainter* painter, const QRectF&)
{
    backdrop_.paintDesktop(*painter, sceneRect().size());
}

void SettingsStage::drawForeground(QPainter* painter, const QRectF&)
{
    backdrop_.paintEdge(*painter, sceneRect().size(), Ink::ground());
}
