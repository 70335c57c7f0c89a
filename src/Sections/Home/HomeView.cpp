#include "Sections/Home/HomeView.h"

#include "Island/NotchRoot.h"
#include "Island/NotchState.h"
#include "Island/SectionViews.h"
#include "Kit/Scroll.h"
#include "Model/Config.h"
#include "Model/HomeLayout.h"
#include "Sections/Home/EditGallery.h"
#include "Sections/Home/HomeRow.h"
#include "Sections/Home/WidgetSlot.h"

#include <QGraphicsOpacityEffect>
#include <QLinearGradient>
#include <QScrollArea>
#include <QScrollBar>

namespace {

constexpr int margin = WidgetSlot::margin;

} // namespace

HomeView::HomeView(NotchState& state, Config& config, QWidget* parent)
    : QWidget(parent), state_(state), config_(config), drag_(state, config)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setContentsMargins(margin, margin, margin, margin);
    row_ = new HomeRow(state_, config_, drag_);
    scroll_ = new Scroll(Qt::Horizontal, row_, this);
    if (QScrollArea* area = scroll_->area())
        connect(area->horizontalScrollBar(), &QScrollBar::valueChanged, this, &HomeView::storeRowFrame);
    connect(row_, &HomeRow::laidOut, this, &HomeView::storeRowFrame);
    connect(&state_, &NotchState::changed, this, &HomeView::sync);
    connect(&config_, &Config::changed, this, [this](Config::Key key) {
        if (key == Config::Key::widgets || key == Config::Key::homeBigPlayer)
            sync();
    });
    withoutAnimation([&] { sync(); });
    lend();
}

QWidget* HomeView::root() const
{
    for (QWidget* up = parentWidget(); up; up = up->parentWidget())
        if (qobject_cast<NotchRoot*>(up))
            return up;
    return window();
}

void HomeView::lend()
{
    // The island shows the gallery under itself while widgets are edited; one is enough for
    // the island's whole life, whichever Home view made it.
    auto* island = qobject_cast<NotchRoot*>(root());
    if (island && !island->hasGallery())
        island->setGallery([&state = state_, &config = config_] { return new EditGallery(state, config); });
}

void HomeView::sync()
{
    const bool solo = state_.homeSolo();
    if (solo && !solo_) {
        solo_ = SectionViews::make(Pane::music, state_, this);
        if (!solo_) {
            // No Music section to show: an empty area of its size.
            solo_ = new QWidget(this);
            solo_->setAttribute(Qt::WA_TranslucentBackground);
        }
        solo_->show();
    } else if (!solo && solo_) {
        delete solo_;
    }
    // The large player asks for its own room round its content, the row for its tiles'.
    setContentsMargins(solo_ ? solo_->contentsMargins() : QMargins(margin, margin, margin, margin));
    scroll_->setVisible(!solo);
    row_->sync();
    layOut();
}

void HomeView::layOut()
{
    if (solo_)
        solo_->setGeometry(rect());
    scroll_->setGeometry(rect());
    row_->setMinimumWidth(width());
    // The row never asks its scroll view for a new size itself.
    row_->resize(std::max(row_->sizeHint().width(), width()), height());
    const bool faded = scrolls(HomeLayout::width(state_.homeWidgets()), state_.maxContent());
    if (faded != faded_) {
        faded_ = faded;
        if (faded) {
            // The first and last 3 % of the visible width fade out.
            auto* effect = new QGraphicsOpacityEffect(scroll_);
            QLinearGradient fade(0, 0, 1, 0);
            fade.setCoordinateMode(QGradient::ObjectBoundingMode);
            fade.setColorAt(0, Qt::transparent);
            fade.setColorAt(0.03, Qt::black);
            fade.setColorAt(0.97, Qt::black);
            fade.setColorAt(1, Qt::transparent);
            effect->setOpacityMask(fade);
            // The effect dims everything to 0.7 unless told otherwise; only the mask fades.
            effect->setOpacity(1);
            scroll_->setGraphicsEffect(effect);
        } else {
            scroll_->setGraphicsEffect(nullptr);
        }
    }
    storeRowFrame();
}

QRectF HomeView::measuredRowFrame() const
{
    const double width = HomeRow::contentWidth(state_.homeWidgets());
    const QRectF local(row_->leading(), margin, width > 0 ? width : row_->width() - 2.0 * margin, HomeLayout::widgetHeight);
    return local.translated(row_->mapTo(root(), QPoint(0, 0)));
}

void HomeView::storeRowFrame()
{
    if (!solo_)
        state_.rowFrame = measuredRowFrame();
}

void HomeView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void HomeView::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    storeRowFrame();
}

void HomeView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    lend();
    storeRowFrame();
}
