/*
 * Turns global pointer events into a floating panel. A left press re-arms the shake detector and
 * notes the drag count, and later moves feed the detector. A finished shake opens the panel if a
 * drag carrying files has begun since that press. The panel and its view are built by the first
 * show() and kept, so later ones just move and fade them. The constructor connects nothing:
 * apply() has to run before shakes are watched.
 */
#include "Sections/Tray/Pocket.h"

#include "Island/DragKinds.h"
#include "Island/FloatPanel.h"
#include "Model/Config.h"
#include "Platform/Clock.h"
#include "Platform/ScreenInfo.h"
#include "Sections/Tray/PocketView.h"
#include "Services/Shelf.h"

Pocket& Pocket::shared()
{
    static Pocket* pocket = new Pocket(Config::shared(), GlobalInput::shared());
    return *pocket;
}

Pocket::Pocket(Config& config, GlobalInput& input, QObject* parent)
    : QObject(parent), config_(config), input_(input), dragCount_(input.dragCount())
{
}

Pocket::~Pocket() = default;

void Pocket::apply()
{
    // Disconnecting first keeps a repeated call from stacking connections, which would handle each
    // event twice.
    disconnect(&input_, &GlobalInput::pointerEvent, this, &Pocket::pointerEvent);
    watching_ = false;
    if (!config_.pocket()) {
        if (panel_)
            panel_->hide();
        return;
    }
    connect(&input_, &GlobalInput::pointerEvent, this, &Pocket::pointerEvent);
    watching_ = true;
}

PocketView* Pocket::view() const { return view_; }

bool Pocket::shown() const { return panel_ && panel_->isVisible(); }

void Pocket::pointerEvent(PointerEvent event)
{
    if (event == PointerEvent::leftDown) {
        dragCount_ = input_.dragCount();
        shake_.reset(input_.pointer().x());
    } else if (event == PointerEvent::leftDragged) {
        dragged();
    }
}

void Pocket::dragged()
{
    if (shown())
        return;
    if (!shake_.moved(input_.pointer().x(), Clock::now()))
        return;
    // An equal count means no drag has begun since the press. The shake is already spent here, so
    // one finished too early must be made again.
    if (input_.dragCount() == dragCount_ || !input_.dragTypes().contains(DragKinds::fileList))
        return;
    show();
}

QPointF Pocket::origin(QPointF pointer, std::optional<QRectF> visible)
{
    QPointF at(pointer.x() - width / 2, pointer.y() + 26);
    if (visible) {
        // The right limit comes after the left and wins on a very narrow screen. With `visible`
        // from 0 to 1920 and the pointer at 1900, x goes from 1770 to 1652.
        at.setX(std::max(at.x(), visible->left() + 8));
        at.setX(std::min(at.x(), visible->right() - width - 8));
        at.setY(std::min(at.y(), visible->bottom() - height - 8));
    }
    return at;
}

void Pocket::show()
{
    if (!panel_) {
        panel_ = std::make_unique<FloatPanel>(false);
        panel_->resize(int(width), int(height));
        panel_->setOutline(&PocketView::outline);
        view_ = new PocketView(Shelf::shared());
        view_->onClose = [this] { panel_->hide(); };
        panel_->setContent(view_);
    }
    const QPointF pointer = input_.pointer();
    std::optional<QRectF> visible;
    for (const ScreenDisplay& display : ScreenInfo::shared().displays()) {
        if (display.frame.contains(pointer)) {
            visible = display.available;
            break;
        }
    }
    panel_->move(origin(pointer, visible).toPoint());
    // Made transparent before it is presented, so it can't flash at full opacity ahead of the
    // fade.
    panel_->setWindowOpacity(0);
    panel_->present();
    view_->fadeIn(*panel_);
}
