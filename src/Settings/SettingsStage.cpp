#include "Settings/SettingsStage.h"

#include "Kit/SmoothCorners.h"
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

SettingsStage::SettingsStage(SettingsPage page, QWidget* parent) : QGraphicsView(parent), page_(page)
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
    setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    setScene(&scene_);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    viewport()->setAutoFillBackground(false);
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

bool SettingsStage::step(double now)
{
    drift_ = StageWallpaper::drift(now - shownAt_);
    viewport()->update();
    return isVisible();
}

void SettingsStage::finish() { drift_ = 1; }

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
    const QRectF box = sceneRect();
    // The wallpaper is soft light, drawn on a small image and smoothed up to size: it moves
    // every frame, and full-size gradients would cost most of the frame.
    const QSize small = (box.size() * wallpaperScale).toSize().expandedTo(QSize(1, 1));
    if (wallpaper_.size() != small)
        wallpaper_ = QImage(small, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter light(&wallpaper_);
        light.scale(wallpaperScale, wallpaperScale);
        StageWallpaper::paint(light, box, SettingsPages::color(page_), drift_);
    }
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(box, wallpaper_);
    painter->restore();
    StageMenuBar::paint(*painter, box.width());
}

void SettingsStage::drawForeground(QPainter* painter, const QRectF&)
{
    // The stage's rounded corners: the column's ground outside them, a faint edge inside.
    const QRectF box = sceneRect();
    const QPainterPath rounded = SmoothCorners::path(box, 18);
    QPainterPath outside;
    outside.addRect(box);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillPath(outside.subtracted(rounded), Ink::ground());
    painter->setPen(QPen(QColor(255, 255, 255, 36), 1));
    painter->drawPath(SmoothCorners::path(box.adjusted(0.5, 0.5, -0.5, -0.5), 17.5));
    painter->restore();
}
