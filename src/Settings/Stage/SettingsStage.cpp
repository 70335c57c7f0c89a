#include "Settings/Stage/SettingsStage.h"

#include "Model/Config.h"
#include "Motion/FrameClock.h"
#include "Motion/Motion.h"
#include "Motion/Transaction.h"
#include "Settings/Stage/AppearanceDemo.h"
#include "Settings/Stage/BehaviorDemo.h"
#include "Settings/Stage/HotkeysDemo.h"
#include "Settings/Stage/LiveDemo.h"
#include "Settings/Stage/NoticeDemo.h"
#include "Settings/Stage/RealPane.h"
#include "Settings/Stage/StageMiniatures.h"
#include "Settings/Stage/TerminalDemo.h"
#include "Settings/Window/SettingsPalette.h"

#include <QPainter>
#include <QPaintEvent>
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
    // The drift and the demonstrations' own motion repaint the whole stage; a change inside the
    // scene (a real section's view drawing anew) repaints only where it lies, at a modest rate.
    setViewportUpdateMode(QGraphicsView::NoViewportUpdate);
    connect(&scene_, &QGraphicsScene::changed, this, [this](const QList<QRectF>& areas) {
        for (const QRectF& area : areas)
            sceneChanges_ += area.toAlignedRect();
        if (!sceneHold_.pending())
            showSceneChanges();
    });
    setScene(&scene_);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    viewport()->setAutoFillBackground(false);
    // The stage covers all of itself, so nothing under it is drawn again with each of its frames.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    demo_ = makeDemo(page, viewport());
    if (demo_) {
        scene_.addItem(demo_);
        // Its motion shows no more often than that, so it need not step more often either; the
        // stage steps with it, so that each step of it is shown in the same frame.
        demo_->ticker().setLeastInterval(motionInterval);
    }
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
    ticker_ = demo_ ? &demo_->ticker() : &Ticker::of(this);
    ticker_->add(this);
}

void SettingsStage::hideEvent(QHideEvent* event)
{
    beat_.cancel();
    sceneHold_.cancel();
    if (ticker_)
        ticker_->remove(this);
    // Hiding the demo hides the real views inside it too, so their own motion stops.
    if (demo_)
        demo_->hide();
    backdrop_.release();
    QGraphicsView::hideEvent(event);
}

void SettingsStage::showSceneChanges()
{
    if (!sceneChanges_.isEmpty() && isVisible())
        viewport()->update(sceneChanges_);
}

void SettingsStage::sceneShown()
{
    sceneChanges_ = QRegion();
    // Changes that come sooner wait for the end of the interval, and show together.
    sceneHold_ = Scheduler::shared().after(sceneInterval, [this] { showSceneChanges(); });
}

bool SettingsStage::viewportEvent(QEvent* event)
{
    // Whatever the scene changed shows with any repaint of the whole stage (a frame of the drift
    // or of a demonstration's motion), so it waits no longer and costs no frame of its own.
    if (event->type() == QEvent::Paint) {
        const QRegion painted = static_cast<QPaintEvent*>(event)->region();
        const bool whole = (QRegion(viewport()->rect()) - painted).isEmpty();
        if ((sceneChanges_ - painted).isEmpty() && (whole || !sceneChanges_.isEmpty()))
            sceneShown();
    }
    return QGraphicsView::viewportEvent(event);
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
    // Frames come at the pace of the demonstration's motion while it moves; the wallpaper keeps
    // its own.
    const bool drifted = now >= nextDrift_;
    if (drifted)
        driftTo(now);
    if (demo_ && (demo_->moving() || !demoArea_.isEmpty()) && now >= nextMotion_) {
        // A frame of the wallpaper shows the demonstration as it is now anyway.
        if (drifted || !demo_->moving() || demo_->moved(motionShown_, now) >= 1 / devicePixelRatioF()) {
            repaintDemo(now);
            motionShown_ = now;
        }
        nextMotion_ = now + motionInterval - 0.25 / 60;
    }
    return isVisible();
}

void SettingsStage::repaintDemo(double now)
{
    // Where it was drawn, where it is now and where it will be a little later (this frame is
    // drawn a moment after now, and one that comes late finds it further on): one rectangle, so
    // that what is copied there is copied straight.
    const QRegion area = demo_->moving() ? demo_->area(now) + demo_->area(now + lookAhead) : QRegion();
    viewport()->update((area + demoArea_).boundingRect());
    demoArea_ = area;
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
    backdrop_.paintEdge(*painter, sceneRect().size(), SettingsPalette::ground());
}
