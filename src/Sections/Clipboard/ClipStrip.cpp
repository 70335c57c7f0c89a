/*
 * Runs the life of the strip's panel. The first show makes the panel and the two animated values
 * that drive its opacity and place; each show that finds a screen then builds a new view, snaps
 * both values to their start and animates them to rest. Hiding fades the panel and leaves the
 * final hide to a timer, which a new show cancels.
 */
#include "Sections/Clipboard/ClipStrip.h"

#include "Island/FloatPanel.h"
#include "Model/Config.h"
#include "Motion/Motion.h"
#include "Sections/Clipboard/ClipStripView.h"
#include "Services/Clipboard.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>

#include <algorithm>
#include <cmath>

ClipStrip& ClipStrip::shared()
{
    // Allocated once and never deleted here, so its destructor doesn't run at exit.
    static auto* strip = new ClipStrip(Clipboard::shared(), Config::shared());
    return *strip;
}

ClipStrip::ClipStrip(Clipboard& clipboard, Config& config, QObject* parent)
    : QObject(parent), clipboard_(clipboard), config_(config)
{
}

ClipStrip::~ClipStrip()
{
    // The values that move the panel go before it.
    fade_.reset();
    origin_.reset();
    delete panel_;
}

bool ClipStrip::visible() const { return panel_ && panel_->isVisible(); }

double ClipStrip::width(double available)
{
    // One card and the strip's padding on both sides.
    constexpr double narrowest = 168 + 2 * 16;
    // 1920 gives 1180, 1000 gives 940, and 220 gives 200, because the lower bound is applied last.
    return std::max(std::min(available - 60, 1180.0), narrowest);
}

QRect ClipStrip::restFrame(const QRect& visible)
{
    const double w = width(visible.width());
    const double x = visible.left() + visible.width() / 2.0 - w / 2;
    // For a 1920 × 1040 area at the origin the strip is 1180 wide, with its corner at (370, 812).
    const double y = visible.top() + visible.height() - 14 - height;
    return QRect(int(std::round(x)), int(std::round(y)), int(w), int(height));
}

void ClipStrip::show()
{
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // A show during the fade-out wins: the pending order-out is dropped.
    hiding_.cancel();
    const QRect rest = restFrame(screen->availableGeometry());
    if (!panel_) {
        panel_ = new FloatPanel(true);
        panel_->setOutline(&ClipStripView::outline);
        fade_ = std::make_unique<Animated<double>>(panel_, 0.0);
        origin_ = std::make_unique<Animated<QPointF>>(panel_);
        fade_->onChange([this] { panel_->setWindowOpacity(std::clamp(fade_->value(), 0.0, 1.0)); });
        origin_->onChange([this] { panel_->move(origin_->value().toPoint()); });
    }
    // The old view is deleted at once, so show() must not be called from one of that view's own
    // handlers.
    delete view_;
    view_ = new ClipStripView(rest.width(), clipboard_, config_, [this] { hide(); }, panel_);
    panel_->setContent(view_);
    panel_->setFixedSize(rest.size());
    // Rises 40 points into its place while it fades in; a strip already showing rises again.
    origin_->snap(rest.topLeft() + QPoint(0, int(rise)));
    fade_->snap(0);
    panel_->present();
    panel_->activateWindow();
    view_->searchField()->setFocus();
    const Curve in = Curve::easeOut(showSeconds);
    fade_->set(1, in);
    origin_->set(rest.topLeft(), in);
    if (!escapeWatched_) {
        qApp->installEventFilter(this);
        escapeWatched_ = true;
    }
}

void ClipStrip::hide()
{
    // A second call during the fade would restart it and its timer. The panel still counts as
    // visible then, so toggle() also ends here.
    if (!visible() || hiding_.pending())
        return;
    fade_->set(0, Curve::easeInOut(hideSeconds));
    hiding_ = Scheduler::shared().after(hideSeconds, [this] { panel_->hide(); });
}

void ClipStrip::toggle()
{
    if (visible())
        hide();
    else
        show();
}

bool ClipStrip::eventFilter(QObject*, QEvent* event)
{
    // The type is tested first because the cast holds just for key events.
    if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape)
        return false;
    if (!visible())
        return false;
    hide();
    return true;
}
