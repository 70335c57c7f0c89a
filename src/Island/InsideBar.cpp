/*
 * Keeps a row of tabs in step with the configured panes and the active one. A change of the pane
 * list leads to rebuild(), which remakes the tabs, while a change of state only leads to select(),
 * which marks the tab and moves the highlight. tabs_ and panes_ share their indexes, so both must
 * be refilled together.
 */
#include "Island/InsideBar.h"

#include "Island/CornerButtons.h"
#include "Island/NotchState.h"
#include "Island/PaneMenu.h"
#include "Island/PaneTab.h"
#include "Model/Config.h"
#include "Motion/Slices.h"

#include <QPainter>

InsideBar::InsideBar(NotchState& state, Config& config, QWidget* parent)
    : QWidget(parent), state_(state), config_(config), corners_(new CornerButtons(state, this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    withoutAnimation([&] { rebuild(); });
    connect(&config_, &Config::changed, this, [this] {
        if (config_.panes() != panes_)
            withoutAnimation([&] { rebuild(); });
    });
    connect(&state_, &NotchState::changed, this, [this] { withAnimation(Motion::soft, [&] { select(); }); });
}

void InsideBar::rebuild()
{
    qDeleteAll(tabs_);
    tabs_.clear();
    panes_ = config_.panes();
    for (Pane pane : panes_) {
        auto* tab = new PaneTab(pane, this);
        tab->setTrayCount(trayCount_);
        connect(tab, &QAbstractButton::clicked, this, [this, pane] { PaneMenu::choose(state_, pane); });
        // A child added to a parent already on screen stays hidden until it is shown.
        tab->show();
        tabs_ << tab;
    }
    layOut();
    select();
}

QRectF InsideBar::tabFrame(qsizetype index) const
{
    const double x = index * (PaneTab::size.width() + tabSpacing);
    return {QPointF(x, (height() - PaneTab::size.height()) / 2), PaneTab::size};
}

void InsideBar::select()
{
    const Pane active = state_.activePane();
    for (qsizetype i = 0; i < tabs_.size(); ++i) {
        tabs_[i]->setSelected(panes_[i] == active);
        if (panes_[i] != active)
            continue;
        // The first selection has no earlier tab to slide from, so the highlight is put in place
        // at once. When the active pane has no tab, the highlight stays where it was.
        if (highlight_.target().isNull())
            highlight_.snap(tabFrame(i));
        else
            highlight_.set(tabFrame(i));
    }
}

void InsideBar::setTrayCount(int count)
{
    trayCount_ = count;
    for (PaneTab* tab : tabs_)
        tab->setTrayCount(count);
}

void InsideBar::layOut()
{
    // The widget is larger than its tab frame by the room for the badge; the highlight uses the
    // bare frame.
    for (qsizetype i = 0; i < tabs_.size(); ++i)
        tabs_[i]->setGeometry(tabFrame(i).marginsAdded(PaneTab::badgeRoom).toAlignedRect());
    corners_->move(width() - corners_->width(), (height() - corners_->height()) / 2);
}

void InsideBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOut();
    // Tab frames are centred by the bar's height, so after a resize the highlight has to jump
    // along with the tabs.
    withoutAnimation([&] { select(); });
}

void InsideBar::paintEvent(QPaintEvent*)
{
    if (tabs_.isEmpty())
        return;
    const QRectF lit = highlight_.value();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(1, 1, 1, 0.2f));
    Slices::paint(painter, lit, Slices::roundRows, [&] { painter.drawRoundedRect(lit, lit.height() / 2, lit.height() / 2); });
}
