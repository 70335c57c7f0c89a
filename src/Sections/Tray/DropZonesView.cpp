#include "Sections/Tray/DropZonesView.h"

#include "Island/NotchState.h"
#include "Model/AppLanguage.h"
#include "Model/Showcase.h"
#include "Platform/ShareService.h"
#include "Sections/Tray/DropAction.h"
#include "Sections/Tray/DropWell.h"

DropZonesView::DropZonesView(NotchState& state, QWidget* parent)
    : QWidget(parent),
      state_(state),
      well_(new DropWell(L("Drop to keep the files here", "Отпустите, чтобы оставить файлы здесь"), this)),
      share_(new DropAction(DropZone::airDrop, this)),
      convert_(new DropAction(DropZone::convert, this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    // The well only shows where the files go; it takes no click.
    well_->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(&state_, &NotchState::changed, this, &DropZonesView::sync);
    connect(&ShareService::shared(), &ShareService::changed, this, &DropZonesView::sync);
    sync();
    layOut();
}

void DropZonesView::sync()
{
    const std::optional<DropZone> zone = state_.dropZone();
    // The demo's pictures show sending as it looks with a device in reach.
    share_->setUsable(Showcase::folder() || ShareService::shared().available());
    well_->setHot(zone == DropZone::tray);
    share_->setHot(zone == DropZone::airDrop);
    convert_->setHot(zone == DropZone::convert);
}

void DropZonesView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void DropZonesView::layOut()
{
    // A pane-wide band 118 high, centred, with 7 above and below; the column is 150 wide and
    // 18 away from the well.
    const double width = state_.paneWidth();
    const QRectF band((this->width() - width) / 2, (height() - 118) / 2 + 7, width, 104);
    const QRectF column(band.right() - 150, band.top(), 150, band.height());
    well_->setGeometry(QRectF(band.left(), band.top(), band.width() - 150 - 18, band.height()).toAlignedRect());
    const double tile = (column.height() - 8) / 2;
    share_->setGeometry(QRectF(column.left(), column.top(), 150, tile).toAlignedRect());
    convert_->setGeometry(QRectF(column.left(), column.top() + tile + 8, 150, tile).toAlignedRect());
}
