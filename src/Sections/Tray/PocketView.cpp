/*
 * Shows the shelf's files as a scrolling row of tiles inside a hand-painted rounded body, and
 * takes drops into the same shelf. A drop only adds to the shelf; the shelf's change signal then
 * syncs the tiles, lays them out and repaints. Tiles exist only near the visible part of the
 * strip, so scrolling and layout both call placeTiles and show the new ones it returns. Two
 * animated values drive the looks: one lights the outline while files hover, the other sets the
 * opacity of the window handed to fadeIn.
 */
#include "Sections/Tray/PocketView.h"

#include "Island/DragKinds.h"
#include "Kit/Scroll.h"
#include "Kit/SmoothCorners.h"
#include "Kit/Symbols.h"
#include "Model/AppLanguage.h"
#include "Model/Font.h"
#include "Motion/Motion.h"
#include "Motion/TransitionLayer.h"
#include "Sections/Tray/NearTiles.h"
#include "Sections/Tray/PocketTile.h"
#include "Sections/Tray/XmarkButton.h"
#include "Services/Shelf.h"

#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>

namespace {

constexpr double padding = 13;
constexpr double header = 20;

// Tiles come and go with a fade and a scale from half their size about their centre, on the
// pocket's own curve for its files.
Transition tileTransition()
{
    const BlurFade look{0, 0, 0.5, {0.5, 0.5}};
    return {{look, Motion::soft}, {look, Motion::soft}};
}

} // namespace

PocketView::PocketView(Shelf& shelf, QWidget* parent)
    : QWidget(parent), shelf_(shelf), close_(new XmarkButton(20, 8.5, [this] {
          if (onClose)
              onClose();
      }, this)),
      row_(new QWidget)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAcceptDrops(true);
    // The same size as Pocket::width and Pocket::height, which size the panel and clamp its
    // position, so the two must change together.
    setFixedSize(260, 176);
    row_->setAttribute(Qt::WA_TranslucentBackground);
    strip_ = new Scroll(Qt::Horizontal, row_, this);
    if (QScrollArea* area = strip_->area()) {
        // Scrolling brings other files near sight. placeTiles makes their tiles but leaves showing
        // them to the caller, so without this loop they would stay hidden.
        connect(area->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] {
            for (PocketTile* tile : placeTiles())
                tile->show();
        });
    }
    fade_.onChange([this] {
        if (fading_)
            fading_->setWindowOpacity(std::clamp(fade_.value(), 0.0, 1.0));
    });
    // syncTiles has to come before layOut: layOut also calls placeTiles but shows new tiles at
    // once, which would leave syncTiles none to play in.
    connect(&shelf_, &Shelf::changed, this, [this] {
        syncTiles();
        layOut();
        update();
    });
    syncTiles();
    layOut();
}

void PocketView::fadeIn(QWidget& window)
{
    fading_ = &window;
    // The value jumps to 0 first, since after an earlier fade it rests at 1 and setting 1 again
    // would have nothing to animate.
    fade_.snap(0);
    fade_.set(1, Curve::easeInOut(0.18));
}

void PocketView::setOver(bool over)
{
    // Drag moves arrive in a stream, so an unchanged state returns early rather than setting off
    // the glow animation again.
    if (over_ == over)
        return;
    over_ = over;
    withAnimation(Motion::quick, [&] { glow_.set(over ? 1.0 : 0.0); });
}

void PocketView::syncTiles()
{
    // Only a pocket on screen plays its tiles in and out, and only those in sight; a hidden one
    // just follows the tray, and so do tiles scrolled away, however many.
    const bool animate = isVisible();
    // Leaving tiles are judged by what was in sight before the row changes. It is read again after
    // placeTiles for the arriving ones, since resizing the row can shift the scroll position.
    const QRect sight = strip_->inSight();
    // A set keeps the check below to one lookup per tile rather than a search through the whole
    // shelf.
    const QSet<QUrl> held(shelf_.items().cbegin(), shelf_.items().cend());
    QList<PocketTile*> kept;
    for (PocketTile* tile : std::as_const(tiles_)) {
        if (held.contains(tile->url())) {
            kept.append(tile);
        } else if (animate && tile->geometry().intersects(sight)) {
            TransitionLayer::dismiss(tile, tileTransition().removal);
        } else {
            tile->hide();
            tile->deleteLater();
        }
    }
    // The list is cut to the kept tiles before placeTiles works on it, so a tile already on its
    // way out isn't handled a second time.
    tiles_ = kept;
    const QList<PocketTile*> added = placeTiles();
    const QRect placed = strip_->inSight();
    for (PocketTile* tile : added) {
        if (animate && tile->geometry().intersects(placed))
            tileTransition().insert(tile);
        else
            tile->show();
    }
}

QList<PocketTile*> PocketView::placeTiles()
{
    const QList<QUrl>& items = shelf_.items();
    // 176 less two paddings of 13, the header of 20 and its gap of 8 leaves 122, the height layOut
    // gives the strip.
    const double rowHeight = height() - 2 * padding - header - 8;
    // 2 at either end, 70 for each tile and 9 between tiles. Three files take 4 + 210 + 18 = 232
    // and fit the strip's 234; four take 311 and scroll. The empty case is separate because the
    // gap count would be -1.
    const int width = items.isEmpty() ? 0 : int(4 + items.size() * PocketTile::tileWidth + (items.size() - 1) * 9);
    row_->setMinimumSize(width, int(rowHeight));
    row_->resize(std::max(width, row_->width()), int(rowHeight));
    const double pitch = PocketTile::tileWidth + 9;
    return nearTiles<PocketTile>(tiles_, items, *strip_, 2, pitch,
        [this](const QUrl& url) { return new PocketTile(url, row_); },
        [&](PocketTile* tile, qsizetype i) {
            // The third tile (i = 2) goes to x = 2 + 2 * 79 = 160; a tile 80 high in a row of 122
            // goes to y = 21.
            tile->move(int(2 + double(i) * pitch), int((rowHeight - tile->height()) / 2));
        });
}

void PocketView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void PocketView::layOut()
{
    close_->move(int(width() - padding - close_->width()), int(padding));
    // Starts at (13, 41) and measures 234 by 122. paintEvent computes the same rectangle for the
    // dashed drop area, so both must change together.
    const QRectF content(padding, padding + header + 8, width() - 2 * padding, height() - 2 * padding - header - 8);
    strip_->setGeometry(content.toAlignedRect());
    strip_->setVisible(!shelf_.items().isEmpty());
    for (PocketTile* tile : placeTiles())
        tile->show();
}

QPainterPath PocketView::outline(QSizeF size) { return SmoothCorners::path(QRectF(QPointF(), size), 22); }

void PocketView::paintEvent(QPaintEvent*)
{
    // Clamped so that an animated value outside 0 to 1 can't push the colour components below out
    // of range.
    const double glow = std::clamp(glow_.value(), 0.0, 1.0);
    const QRectF box(rect());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = outline(box.size());
    painter.setClipPath(shape);
    painter.fillPath(shape, QColor::fromRgbF(0.07f, 0.07f, 0.07f, 0.96f));
    const double line = 1 + 0.6 * glow;
    painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, float(0.14 + (0.55 - 0.14) * glow)), line));
    painter.setBrush(Qt::NoBrush);
    // The line is inset by half its width so that the clip doesn't cut off its outer half, and the
    // radius shrinks by as much to stay concentric. At full glow the line is 1.6 wide, inset 0.8,
    // with a radius of 21.2.
    painter.drawPath(SmoothCorners::path(box.adjusted(line / 2, line / 2, -line / 2, -line / 2), 22 - line / 2));

    // Header: the tray symbol and the title, on the close mark's line.
    const double middle = padding + header / 2;
    const double symbol = Symbols::side(11);
    Symbols::paint(painter, QStringLiteral("tray.full.fill"), QRectF(padding, middle - symbol / 2, symbol, symbol), Qt::white,
        {QFont::DemiBold});
    painter.setFont(Font::inter(12.5, QFont::Bold));
    painter.setPen(Qt::white);
    painter.drawText(QRectF(padding + symbol + 6, padding, 150, header), Qt::AlignLeft | Qt::AlignVCenter, L("Pocket", "Карман"));

    if (!shelf_.items().isEmpty())
        return;
    const QRectF area(padding, padding + header + 8, width() - 2 * padding, height() - 2 * padding - header - 8);
    QPen dash(QColor::fromRgbF(1, 1, 1, float(0.25 + (0.8 - 0.25) * glow)), 1.2, Qt::CustomDashLine);
    // Qt measures dash patterns in pen widths, so dividing by the width of 1.2 gives dashes and
    // gaps 5 long.
    dash.setDashPattern({5 / 1.2, 5 / 1.2});
    painter.setPen(dash);
    painter.drawPath(SmoothCorners::path(area.adjusted(0.6, 0.6, -0.6, -0.6), 14 - 0.6));
    const QColor ink = QColor::fromRgbF(1, 1, 1, float(0.5 + 0.45 * glow));
    const double arrow = Symbols::side(20);
    // The arrow, a gap of 6 and a text line of 14 are centred as one block.
    const double top = area.center().y() - (arrow + 6 + 14) / 2;
    Symbols::paint(painter, QStringLiteral("arrow.down.to.line"), QRectF(area.center().x() - arrow / 2, top, arrow, arrow), ink,
        {QFont::DemiBold});
    painter.setFont(Font::inter(11.5, QFont::DemiBold));
    painter.setPen(ink);
    painter.drawText(QRectF(area.left(), top + arrow + 6, area.width(), 14), Qt::AlignCenter, L("Drop files here", "Бросьте файлы сюда"));
}

void PocketView::dragEnterEvent(QDragEnterEvent* event) { dragMoveEvent(event); }

void PocketView::dragMoveEvent(QDragMoveEvent* event)
{
    // A drag taken in before its files were known lights the pocket once they are.
    const bool files = !DragKinds::files(*event).isEmpty();
    setOver(files);
    event->setDropAction(Qt::CopyAction);
    // A drag that may yet bring files is accepted without lighting up, because Qt sends no further
    // moves to a widget that refused the drag on entry.
    event->setAccepted(files || DragKinds::mayBringFiles(*event));
}

void PocketView::dragLeaveEvent(QDragLeaveEvent*) { setOver(false); }

void PocketView::dropEvent(QDropEvent* event)
{
    setOver(false);
    const std::optional<bool> taken = DragKinds::takeFiles(*event, this, [this](const QList<QUrl>& dropped) {
        // The tray skips the ones it holds.
        const QList<QUrl> files = Shelf::present(dropped);
        withAnimation(Motion::soft, [&] { shelf_.add(files); });
        return !files.isEmpty();
    });
    event->setDropAction(Qt::CopyAction);
    // No answer from takeFiles counts as a refusal; otherwise the drop is accepted only if at
    // least one of the files was present.
    event->setAccepted(taken.value_or(false));
}

void PocketView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        grab_ = event->globalPosition().toPoint() - window()->pos();
}

void PocketView::mouseMoveEvent(QMouseEvent* event)
{
    if (grab_)
        window()->move(event->globalPosition().toPoint() - *grab_);
}

void PocketView::mouseReleaseEvent(QMouseEvent*) { grab_.reset(); }
