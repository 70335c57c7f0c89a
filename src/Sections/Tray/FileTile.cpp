/*
 * Draws one file of the strip and sorts the left button's events into select, open and drag out.
 * The press point and the pending click carry that decision between handlers: a press sets the
 * point, a release turns it into a delayed selection, and a drag or double click clears both.
 * Painting and layout share box(), so the thumbnail, the remove mark and the text stay aligned at
 * any height.
 */
#include "Sections/Tray/FileTile.h"

#include "Kit/FileThumb.h"
#include "Kit/SmoothCorners.h"
#include "Model/FileName.h"
#include "Model/Font.h"
#include "Sections/Tray/FileDrag.h"
#include "Sections/Tray/RemoveDot.h"
#include "Services/ByteCount.h"
#include "Services/Shelf.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

FileTile::FileTile(const QUrl& url, std::function<void()> select, std::function<void()> remove, QWidget* parent)
    : QWidget(parent),
      url_(url),
      select_(std::move(select)),
      thumb_(new FileThumb(url, 38, this)),
      remove_(new RemoveDot(std::move(remove), this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setMouseTracking(true);
    // Tooltips can read text with tags as rich text; escaping keeps a file name from being taken
    // as markup.
    setToolTip(shownFileName(url).toHtmlEscaped());
    remove_->hide();
    setFixedWidth(int(tileWidth));
}

QRectF FileTile::box(double height)
{
    // The box, 7 of space and the two text lines, centred as one column.
    const double lines = 14 + 2 + 13;
    // The column is 64 + 7 + 29 = 100 high, so a tile of 120 puts the box at 10; across, it starts
    // at 18.
    const double top = (height - (64 + 7 + lines)) / 2;
    return {(tileWidth - 56) / 2, top, 56, 64};
}

void FileTile::setSelected(bool selected)
{
    if (selected_ == selected)
        return;
    selected_ = selected;
    withAnimation(Motion::quick, [&] { selection_.set(selected ? 1.0 : 0.0); });
}

void FileTile::setHovered(bool hovered)
{
    if (hovered_ == hovered)
        return;
    hovered_ = hovered;
    withAnimation(Motion::quick, [&] { hover_.set(hovered ? 1.0 : 0.0); });
    remove_->setVisible(hovered);
}

void FileTile::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void FileTile::layOut()
{
    const QRectF b = box(height());
    thumb_->setGeometry(QRectF(b.center() - QPointF(19, 19), QSizeF(38, 38)).toAlignedRect());
    // Overhanging the box's top right corner by 5 each way.
    remove_->move(QPointF(b.right() + 5 - RemoveDot::side, b.top() - 5).toPoint());
}

void FileTile::enterEvent(QEnterEvent* event)
{
    setHovered(true);
    QWidget::enterEvent(event);
}

void FileTile::leaveEvent(QEvent* event)
{
    setHovered(false);
    QWidget::leaveEvent(event);
}

void FileTile::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        pressedAt_ = event->position().toPoint();
}

void FileTile::mouseMoveEvent(QMouseEvent* event)
{
    // Mouse tracking also delivers moves with no button down. The press point is gone once a drag
    // has begun, so one press starts one drag at the most.
    if (!pressedAt_ || !(event->buttons() & Qt::LeftButton))
        return;
    if ((event->position().toPoint() - *pressedAt_).manhattanLength() < QApplication::startDragDistance())
        return;
    // Both are cleared before the drag starts, since it runs its own event loop: a selection still
    // waiting from an earlier click would otherwise fire in the middle of it.
    pressedAt_.reset();
    click_.cancel();
    FileDrag::start(this, url_);
}

void FileTile::mouseReleaseEvent(QMouseEvent* event)
{
    if (!pressedAt_ || event->button() != Qt::LeftButton)
        return;
    pressedAt_.reset();
    // Letting go outside the tile abandons the click.
    if (!rect().contains(event->position().toPoint()))
        return;
    click_ = Scheduler::shared().after(QApplication::doubleClickInterval() / 1000.0, [this] { select_(); });
}

void FileTile::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // A double click arrives as press, release, double click, release. The first release scheduled
    // the selection cancelled here; the second finds no press point and so schedules nothing.
    click_.cancel();
    pressedAt_.reset();
    QDesktopServices::openUrl(url_);
}

void FileTile::paintEvent(QPaintEvent*)
{
    const double selection = std::clamp(selection_.value(), 0.0, 1.0);
    const double hover = std::clamp(hover_.value(), 0.0, 1.0);
    const QRectF b = box(height());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double fill = 0.2 + 0.07 * hover;
    // Selection draws the fill towards 0.34 from wherever hover has it: 0.2 at rest, 0.27 hovered,
    // 0.305 when hovered and half selected. Fully selected, hover no longer shows.
    painter.fillPath(SmoothCorners::path(b, 12), QColor::fromRgbF(1, 1, 1, float(fill + (0.34 - fill) * selection)));
    if (selection > 0) {
        painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, float(0.7 * selection)), 1.3));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(SmoothCorners::path(b.adjusted(0.65, 0.65, -0.65, -0.65), 12 - 0.65));
    }

    const QFont nameFont = Font::inter(11.5, QFont::DemiBold);
    const QFont sizeFont = Font::inter(10.5, QFont::Medium);
    // Cutting in the middle keeps the extension readable.
    const QString name = QFontMetricsF(nameFont).elidedText(shownFileName(url_), Qt::ElideMiddle, tileWidth - 4);
    const qint64 bytes = Shelf::bytes(url_);
    // A size below 1 leaves the second line blank.
    const QString size = bytes >= 1 ? byteCountText(bytes) : QStringLiteral(" ");
    const double top = b.bottom() + 7;
    painter.setFont(nameFont);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(0, top, tileWidth, 14), Qt::AlignHCenter | Qt::AlignVCenter, name);
    painter.setFont(sizeFont);
    painter.setPen(QColor::fromRgbF(1, 1, 1, 0.6f));
    // 16 is the name's line of 14 and the space of 2 that box() allows for.
    painter.drawText(QRectF(0, top + 16, tileWidth, 13), Qt::AlignHCenter | Qt::AlignVCenter, size);
}
