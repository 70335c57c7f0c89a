#include "Sections/Clipboard/ClipStrip.h"

#include "Island/FloatPanel.h"
#include "Model/Config.h"
#include "Motion/Motion.h"
#include "Sections/Clipboard/ClipStripView.h"
#include "Services/Clipboard.h"

#include <QApplication>
#include <QCursor>
#include <QEasingCurve>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

ClipStrip& ClipStrip::shared()
{
    static auto* strip = new ClipStrip(Clipboard::shared(), Config::shared());
    return *strip;
}

ClipStrip::ClipStrip(Clipboard& clipboard, Config& config, QObject* parent)
    : QObject(parent), clipboard_(clipboard), config_(config)
{
}

ClipStrip::~ClipStrip() { delete panel_; }

bool ClipStrip::visible() const { return panel_ && panel_->isVisible(); }

double ClipStrip::width(double available)
{
    // One card and the strip's padding on both sides.
    constexpr double narrowest = 168 + 2 * 16;
    return std::max(std::min(available - 60, 1180.0), narrowest);
}

QRect ClipStrip::restFrame(const QRect& visible)
{
    const double w = width(visible.width());
    const double x = visible.left() + visible.width() / 2.0 - w / 2;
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
    if (!panel_)
        panel_ = new FloatPanel(true);
    delete view_;
    view_ = new ClipStripView(rest.width(), clipboard_, config_, [this] { hide(); }, panel_);
    panel_->setContent(view_);
    panel_->setFixedSize(rest.size());
    panel_->move(rest.topLeft() + QPoint(0, int(rise)));
    panel_->setWindowOpacity(0);
    panel_->present();
    panel_->activateWindow();
    view_->searchField()->setFocus();
    animate(showSeconds, 1, rest.topLeft(), true);
    if (!escapeWatched_) {
        qApp->installEventFilter(this);
        escapeWatched_ = true;
    }
}

void ClipStrip::hide()
{
    if (!visible() || hiding_.pending())
        return;
    animate(hideSeconds, 0, panel_->pos(), false);
    hiding_ = Scheduler::shared().after(hideSeconds, [this] { panel_->hide(); });
}

void ClipStrip::toggle()
{
    if (visible())
        hide();
    else
        show();
}

void ClipStrip::animate(double seconds, double toOpacity, QPoint toOrigin, bool easeOut)
{
    delete motion_;
    motion_ = nullptr;
    if (Motion::animationsOff()) {
        panel_->setWindowOpacity(toOpacity);
        panel_->move(toOrigin);
        return;
    }
    const double fromOpacity = panel_->windowOpacity();
    const QPoint fromOrigin = panel_->pos();
    motion_ = new QVariantAnimation(this);
    motion_->setDuration(int(seconds * 1000));
    motion_->setEasingCurve(easeOut ? QEasingCurve::OutCubic : QEasingCurve::InOutQuad);
    motion_->setStartValue(0.0);
    motion_->setEndValue(1.0);
    connect(motion_, &QVariantAnimation::valueChanged, this, [=, this](const QVariant& value) {
        const double t = value.toDouble();
        panel_->setWindowOpacity(fromOpacity + (toOpacity - fromOpacity) * t);
        panel_->move(fromOrigin + (toOrigin - fromOrigin) * t);
    });
    motion_->start();
}

bool ClipStrip::eventFilter(QObject*, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape)
        return false;
    if (!visible())
        return false;
    hide();
    return true;
}
