/*
 * Shows one file as a thumbnail child with its name painted below, and turns mouse input into a
 * file drag or a removal. A left press stores its position, a move far enough from it starts the
 * drag, and a release forgets it.
 */
#include "Sections/Tray/PocketTile.h"

#include "Kit/FileThumb.h"
#include "Model/AppLanguage.h"
#include "Model/FileName.h"
#include "Model/Font.h"
#include "Motion/Motion.h"
#include "Motion/Transaction.h"
#include "Sections/Tray/FileDrag.h"
#include "Services/Shelf.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

PocketTile::PocketTile(const QUrl& url, QWidget* parent) : QWidget(parent), url_(url)
{
    setAttribute(Qt::WA_TranslucentBackground);
    auto* image = new FileThumb(url, thumb, this);
    image->setGeometry(int((tileWidth - thumb) / 2), 0, int(thumb), int(thumb));
    thumb_ = image;
    // 62 for the thumbnail, a gap of 5 and a name line of 13 give a height of 80; paintEvent draws
    // the name at the same offsets.
    setFixedSize(int(tileWidth), int(thumb + 5 + 13));
}

void PocketTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QFont font = Font::inter(9.5, QFont::Medium);
    painter.setFont(font);
    painter.setPen(QColor::fromRgbF(1, 1, 1, 0.7f));
    painter.drawText(QRectF(0, thumb + 5, tileWidth, 13), Qt::AlignCenter,
        QFontMetricsF(font).elidedText(shownFileName(url_), Qt::ElideMiddle, tileWidth));
}

void PocketTile::mousePressEvent(QMouseEvent* event)
{
    // A left press stops here, so the view behind doesn't take it as a grab of its window; other
    // buttons pass on to the parent.
    if (event->button() == Qt::LeftButton)
        pressedAt_ = event->position().toPoint();
    else
        event->ignore();
}

void PocketTile::mouseMoveEvent(QMouseEvent* event)
{
    if (!pressedAt_ || (event->position().toPoint() - *pressedAt_).manhattanLength() < QApplication::startDragDistance())
        return;
    // Cleared before the drag starts, so later moves of the same press can't start another.
    pressedAt_.reset();
    FileDrag::start(this, url_);
}

void PocketTile::mouseReleaseEvent(QMouseEvent*) { pressedAt_.reset(); }

void PocketTile::contextMenuEvent(QContextMenuEvent* event)
{
    // popup() returns at once, so the menu lives on the heap and deletes itself when closed.
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(L("Remove", "Убрать"), [url = url_] {
        withAnimation(Motion::soft, [&] { Shelf::shared().remove(url); });
    });
    menu->popup(event->globalPos());
}
