#include "Settings/Stage/RealPane.h"

#include "Island/NotchShape.h"
#include "Island/NotchState.h"
#include "Island/OpenView.h"
#include "Kit/Symbols.h"
#include "Model/Config.h"
#include "Motion/Ticker.h"
#include "Platform/Defaults.h"
#include "Model/SystemFont.h"
#include "Settings/Stage/SettingsStage.h"
#include "Settings/Stage/StageMiniatures.h"

#include <QGraphicsProxyWidget>
#include <QPainter>

RealPane::RealPane(Pane pane, Config& config, QWidget* canvas)
    : StageDemo(canvas), config_(config), state_(std::make_unique<NotchState>(config, Defaults::shared())),
      size_(motion())
{
    state_->setOpen(true);
    state_->setPane(pane);
    state_->setScreenWidth(1500);
    view_ = new OpenView(*state_, config_);
    view_->setAttribute(Qt::WA_TranslucentBackground);
    // What it draws anew shows no more often than that, so its own motion need not run faster.
    Ticker::of(view_).setLeastInterval(SettingsStage::sceneInterval);
    viewItem_ = new QGraphicsProxyWidget(this);
    viewItem_->setWidget(view_);
    viewItem_->setAcceptedMouseButtons(Qt::NoButton);
    viewItem_->setAcceptHoverEvents(false);
    // Drawn from the view itself every time, never from a kept picture of it: a picture taken
    // again only where the view changed kept pieces of what was there before (a card that moved
    // on, a letter that faded).
    setFlag(ItemClipsChildrenToShape);
    size_.onChange([this] { place(); });
    size_.setTolerance(unseen);
    withoutAnimation([&] { refresh(); });
    connect(&config_, &Config::changed, this, [this] { withAnimation(Motion::pane, [&] { refresh(); }); });
    connect(state_.get(), &NotchState::changed, this, [this] { withAnimation(Motion::pane, [&] { refresh(); }); });
}

RealPane::~RealPane()
{
    // The view reads the state while it goes.
    delete viewItem_;
}

double RealPane::scaleFor(QSizeF open)
{
    double scale = 0.66;
    if (open.width() >= 1)
        scale = std::min(scale, 640 / open.width());
    if (open.height() >= 1)
        scale = std::min(scale, 198 / open.height());
    return scale;
}

void RealPane::refresh()
{
    size_.set(state_->openSize());
    place();
}

void RealPane::place()
{
    const QSizeF open = size_.value();
    const double s = scaleFor(open);
    prepareGeometryChange();
    view_->resize(open.toSize());
    viewItem_->setTransformOriginPoint(open.width() / 2, 0);
    viewItem_->setScale(s);
    viewItem_->setPos(boundingRect().center().x() - open.width() / 2, 0);
    changed();
}

QRectF RealPane::frame(QSizeF open) const
{
    const QSizeF shown = open * scaleFor(open);
    return {boundingRect().center().x() - shown.width() / 2, 0, shown.width(), shown.height()};
}

QPainterPath RealPane::outline() const
{
    const QSizeF open = size_.value();
    const double s = scaleFor(open);
    return NotchShape{12 * s, 30 * s}.path(frame(open));
}

QPainterPath RealPane::shape() const { return outline(); }

bool RealPane::moving() const { return size_.moving(); }

QRegion RealPane::area(double time) const
{
    // The outline and its shadow (radius 9, 6 down).
    const double reach = Shadow::reach(9) + 1;
    return frame(size_.valueAt(time)).adjusted(-reach, -reach, reach, reach + 6).toAlignedRect();
}

void RealPane::draw(QPainter& painter)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath island = outline();
    shadow_.paint(painter, island, QColor(0, 0, 0, 89), 9, QPointF(0, 6));
    painter.fillPath(island, Qt::black);
    // A section without a view of its own in this build shows the open view's bare area (a plain
    // widget); its symbol and title stand in.
    const QWidget* section = view_->section();
    if (!section || section->metaObject() == &QWidget::staticMetaObject) {
        const QRectF box = island.boundingRect();
        const double side = Symbols::side(18);
        const QColor ink(255, 255, 255, 90);
        Symbols::paint(painter, MiniMenu::symbol(state_->pane()),
            QRectF(box.center().x() - side / 2, box.center().y() - side, side, side), ink, {QFont::DemiBold});
        painter.setPen(ink);
        painter.setFont(SystemFont::of(11, QFont::DemiBold));
        painter.drawText(QRectF(box.left(), box.center().y() + 2, box.width(), 16), Qt::AlignCenter,
            title(state_->pane()));
    }
    painter.restore();
}
