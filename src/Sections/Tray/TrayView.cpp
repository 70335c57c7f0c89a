/*
 * Lays out the tray pane as a drop well, a scrolling row of file tiles and a column of actions
 * with a summary line, or shows the convert picker in place of them all. Shelf changes drop a
 * stale selection, ask for a new summary and sync the tiles before the layout; state changes
 * refresh the controls and swap the picker. Tiles exist only near the visible part of the strip,
 * so scrolling and layout both call placeTiles and show what it returns. The summary comes back
 * later and sets off a layout of its own.
 */
#include "Sections/Tray/TrayView.h"

#include "Island/NotchController.h"
#include "Island/NotchDropDelegate.h"
#include "Island/NotchManager.h"
#include "Island/NotchState.h"
#include "Island/ShareChooser.h"
#include "Kit/GlyphButton.h"
#include "Kit/Scroll.h"
#include "Model/AppLanguage.h"
#include "Model/Font.h"
#include "Model/Showcase.h"
#include "Motion/Motion.h"
#include "Platform/Clock.h"
#include "Platform/ShareService.h"
#include "Sections/Tray/ConvertPicker.h"
#include "Sections/Tray/DropWell.h"
#include "Sections/Tray/FileChooser.h"
#include "Sections/Tray/FileTile.h"
#include "Sections/Tray/NearTiles.h"
#include "Sections/Tray/TrayAction.h"
#include "Sections/Tray/TraySummary.h"
#include "Services/Shelf.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>

#include <algorithm>

namespace {

constexpr double rowHeight = 118;
constexpr double column = 150;
constexpr double spacing = 18;

Transition tileTransition()
{
    return {{{0, 0, 0.6, {0.5, 0.5}}, Motion::pop}, {{0, 0, 0.6, {0.5, 0.5}}, Motion::soft}};
}

} // namespace

TrayView::TrayView(NotchState& state, Shelf& shelf, QWidget* parent)
    : QWidget(parent),
      state_(state),
      shelf_(shelf),
      well_(new DropWell(L("Drop files here", "Перетащите сюда"), this)),
      row_(new QWidget),
      share_(new TrayAction(NotchDropDelegate::title(DropZone::airDrop), Glyph::air, true, [this] { share(); }, this)),
      convert_(new TrayAction(L("Convert", "Конвертировать"), Glyph::swap, false, [this] { convert(); }, this)),
      empty_(new GlyphButton(Glyph::trash, 12, true, [this] { empty(); }, this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    well_->setToolTip(L("Drop files here or click to choose them", "Перетащите файлы сюда или нажмите, чтобы выбрать их"));
    connect(well_, &QAbstractButton::clicked, this, &TrayView::choose);
    empty_->setToolTip(L("Empty the tray", "Очистить трей"));
    row_->setAttribute(Qt::WA_TranslucentBackground);
    strip_ = new Scroll(Qt::Horizontal, row_, this);
    if (QScrollArea* area = strip_->area()) {
        // placeTiles returns new tiles unshown, so those reached by scrolling have to be shown
        // here.
        connect(area->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] {
            for (FileTile* tile : placeTiles())
                tile->show();
        });
    }
    connect(&shelf_, &Shelf::changed, this, &TrayView::itemsChanged);
    connect(&state_, &NotchState::changed, this, &TrayView::stateChanged);
    connect(&ShareService::shared(), &ShareService::changed, this, &TrayView::stateChanged);
    ShareService::shared().refresh();
    readSummary();
    syncTiles();
    stateChanged();
    layOut();
}

ConvertPicker* TrayView::picker() const { return picker_; }

void TrayView::itemsChanged()
{
    // A file can leave the shelf by other ways than remove(), so the selection is checked at each
    // change; share() and convert() would otherwise act on a file the tray no longer holds.
    if (selected_ && !shelf_.items().contains(*selected_))
        selected_.reset();
    readSummary();
    syncTiles();
    layOut();
    update();
}

void TrayView::readSummary()
{
    // Only the latest reading counts: an earlier one may come back after it.
    const quint64 asked = ++summaryAsked_;
    TraySummary::read(shelf_.items(), this, [this, asked](const QString& line) {
        if (asked != summaryAsked_)
            return;
        summary_ = line;
        // The line's width sets where the empty button stands, so new text needs a layout as well
        // as a repaint.
        layOut();
        update();
    });
}

void TrayView::stateChanged()
{
    well_->setHot(state_.trayHot());
    // The demo's pictures show sending as it looks with a device in reach.
    share_->setEnabled(Showcase::folder() || ShareService::shared().available());
    // The state's signal also comes for other changes, so the picker is rebuilt only when the file
    // to convert differs from the one it was made for.
    if (state_.converting() != pickerFile_) {
        pickerFile_ = state_.converting();
        const Transition focus = Motion::focus();
        if (picker_) {
            focus.remove(picker_);
            picker_->deleteLater();
            picker_ = nullptr;
        }
        if (pickerFile_) {
            picker_ = new ConvertPicker(*pickerFile_, state_, shelf_, this);
            // The picker gets its geometry before it is shown or played in, so it doesn't appear
            // at a default size and place.
            layOut();
            // With no animation under way the picker is simply shown.
            if (Transaction::current())
                focus.insert(picker_);
            else
                picker_->show();
        }
        // Runs when the picker has gone too, bringing back the well, the strip and the actions
        // that layOut hides while it is there.
        layOut();
        update();
    }
}

void TrayView::syncTiles()
{
    const QList<QUrl>& items = shelf_.items();
    const QSet<QUrl> held(items.cbegin(), items.cend());
    // Tiles come and go with a transition only where the strip is already on screen, and only
    // those in sight: the rest, however many, come and go at once.
    const bool animate = Transaction::current().has_value() && strip_->isVisible();
    // Read before the row is resized, to judge the leaving tiles by where they stood; the arriving
    // ones are judged by a second reading after placement.
    const QRect sight = strip_->inSight();
    QList<FileTile*> kept;
    for (FileTile* tile : std::as_const(tiles_)) {
        if (held.contains(tile->url())) {
            kept.append(tile);
            continue;
        }
        if (animate && tile->geometry().intersects(sight))
            tileTransition().remove(tile);
        else
            tile->hide();
        tile->deleteLater();
    }
    // Leaving tiles are taken off the list before placeTiles uses it, so they aren't placed or let
    // go again.
    tiles_ = kept;
    const QList<FileTile*> added = placeTiles();
    // Kept tiles are marked afresh because the selection may have been cleared just before this
    // call.
    for (FileTile* tile : std::as_const(tiles_))
        tile->setSelected(selected_ == tile->url());
    const QRect placed = strip_->inSight();
    for (FileTile* tile : added) {
        if (animate && tile->geometry().intersects(placed))
            tileTransition().insert(tile);
        else
            tile->show();
    }
}

QList<FileTile*> TrayView::placeTiles()
{
    const QList<QUrl>& items = shelf_.items();
    // Tiles side by side, 4 apart, 2 in from either end, centred while they take less room
    // than the strip.
    const int width = items.isEmpty() ? 0 : int(4 + items.size() * FileTile::tileWidth + (items.size() - 1) * 4);
    // The strip sizes its content to this; a row narrower than the strip fills it.
    row_->setMinimumSize(std::max(width, strip_->width()), int(rowHeight));
    row_->resize(row_->minimumSize());
    // A strip 400 wide with a row of 200 starts its tiles at 102; once the row is as wide as the
    // strip they start at 2. This depends on the strip's width, so a resize has to place the tiles
    // again.
    const double left = std::max(0.0, (strip_->width() - width) / 2.0) + 2;
    const double pitch = FileTile::tileWidth + 4;
    return nearTiles<FileTile>(tiles_, items, *strip_, left, pitch,
        [this](const QUrl& url) {
            auto* tile = new FileTile(url, [this, url] { select(url); }, [this, url] { remove(url); }, row_);
            // select() marks only the tiles that exist at the time, so a selected file scrolled
            // back into reach needs its mark set as its tile is made.
            tile->setSelected(selected_ == url);
            return tile;
        },
        [&](FileTile* tile, qsizetype i) {
            tile->setGeometry(int(left + double(i) * pitch), 0, int(FileTile::tileWidth), int(rowHeight));
        });
}

void TrayView::select(const QUrl& file)
{
    // Selecting the selected file again clears the selection, which makes share() take the whole
    // tray and convert() the last file.
    if (selected_ == file)
        selected_.reset();
    else
        selected_ = file;
    for (FileTile* tile : tiles_)
        tile->setSelected(selected_ == tile->url());
}

void TrayView::remove(const QUrl& file)
{
    if (selected_ == file)
        selected_.reset();
    shelf_.remove(file);
}

void TrayView::share()
{
    // What the tray holds was resolved as it joined: thousands of paths are not resolved again.
    const QList<QUrl> files = selected_ ? QList<QUrl>{*selected_} : shelf_.items();
    // With no device to take them the control is dimmed and does nothing.
    if (!ShareChooser::send(files))
        return;
    state_.close();
}

void TrayView::convert()
{
    // Without a selection the last file in the shelf's order is taken; an empty tray leaves
    // nothing to convert.
    std::optional<QUrl> file = selected_;
    if (!file && !shelf_.items().isEmpty())
        file = shelf_.items().last();
    if (!file)
        return;
    state_.holdUntil = Clock::fromNow(0.8);
    // The animation scope gives stateChanged a current transaction, which it looks for to play the
    // picker in rather than just show it.
    withAnimation(Motion::soft, [&] { state_.setConverting(file); });
}

void TrayView::empty()
{
    // Cleared before the shelf, so the change that follows finds no selection left to check.
    selected_.reset();
    shelf_.clear();
}

void TrayView::choose()
{
    // The display is read before closing, and the callback captures this number rather than the
    // view, which may be gone by the time files are chosen.
    const quint32 display = state_.displayID;
    state_.close();
    FileChooser::open([display](const QList<QUrl>& chosen) {
        Shelf::shared().add(chosen);
        const QList<NotchController*> controllers = NotchManager::shared().controllers();
        if (controllers.isEmpty())
            return;
        // The first controller stands in if the display the choice began on no longer has one.
        NotchController* target = controllers.first();
        for (NotchController* controller : controllers) {
            if (controller->state().displayID == display) {
                target = controller;
                break;
            }
        }
        target->show(Pane::tray);
    });
}

void TrayView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void TrayView::layOut()
{
    const double width = state_.paneWidth();
    const double left = (this->width() - width) / 2;
    const bool picking = picker_ != nullptr;
    if (picker_)
        picker_->setGeometry(QRectF(left, 0, width, height()).toAlignedRect());
    // The band is centred in the view at the state's pane width, not the widget's own, so the
    // parts keep their places while the widget is wider or narrower than the pane.
    const QRectF band(left, (height() - rowHeight) / 2, width, rowHeight);
    well_->setGeometry(QRectF(band.left(), band.center().y() - 52, column, 104).toAlignedRect());
    const bool files = !shelf_.items().isEmpty();
    const QRectF actions(band.right() - column, band.top(), column, rowHeight);
    const double stripLeft = band.left() + column + spacing;
    // The strip takes what the two columns leave: a pane 700 wide gives it 700 - 2 * (150 + 18) =
    // 364.
    strip_->setGeometry(QRectF(stripLeft, band.top(), actions.left() - spacing - stripLeft, rowHeight).toAlignedRect());
    // Placed only after the strip has its new geometry, because placeTiles centres the row by the
    // strip's width.
    for (FileTile* tile : placeTiles())
        tile->show();
    // Two capsules 34 high, 8 apart, and the summary line 14 high, centred as one column.
    const double top = band.center().y() - (34 + 8 + 34 + 8 + 14) / 2;
    share_->setGeometry(QRectF(actions.left(), top, column, 34).toAlignedRect());
    convert_->setGeometry(QRectF(actions.left(), top + 42, column, 34).toAlignedRect());
    // Capped so that the empty button and its gap of 2 still fit in the column; the extra 1 keeps
    // fractional text widths from being cut.
    const double text = std::min(column - empty_->width() - 2,
        QFontMetricsF(Font::inter(11, QFont::Medium)).horizontalAdvance(summary_) + 1);
    const double lineLeft = actions.center().x() - (text + 2 + empty_->width()) / 2;
    // The summary line starts at 84 and is 14 high, so 84 + 7 centres the button on it.
    empty_->move(int(lineLeft + text + 2), int(top + 84 + 7 - empty_->height() / 2.0));
    for (QWidget* part : std::initializer_list<QWidget*>{well_, strip_, share_, convert_, empty_})
        part->setVisible(!picking && (part == well_ || files));
}

void TrayView::paintEvent(QPaintEvent*)
{
    if (picker_)
        return;
    const double width = state_.paneWidth();
    const double left = (this->width() - width) / 2 + column + spacing;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (shelf_.items().isEmpty()) {
        const QRectF room(left, 0, width - column - spacing, height());
        const QFont heading = Font::inter(13.5, QFont::DemiBold);
        const QFont line = Font::inter(12, QFont::Medium);
        const QString body = L("Drag files to the island, or click the frame to choose them.",
            "Перетащите файлы на остров или нажмите на рамку, чтобы выбрать их.");
        // Measured at the room's width with height to spare, since the number of wrapped lines
        // depends on the language and the pane; the heading and body are then centred together.
        const QRectF bodyBox = QFontMetricsF(line).boundingRect(QRectF(0, 0, room.width(), 1000), Qt::TextWordWrap, body);
        const double headingHeight = QFontMetricsF(heading).height();
        const double top = room.center().y() - (headingHeight + 3 + bodyBox.height()) / 2;
        painter.setFont(heading);
        painter.setPen(Qt::white);
        painter.drawText(QRectF(room.left(), top, room.width(), headingHeight), Qt::AlignLeft | Qt::AlignVCenter,
            L("The tray is empty", "В трее пусто"));
        painter.setFont(line);
        painter.setPen(QColor::fromRgbF(1, 1, 1, 0.6f));
        painter.drawText(QRectF(room.left(), top + headingHeight + 3, room.width(), bodyBox.height()),
            Qt::AlignLeft | Qt::TextWordWrap, body);
        return;
    }
    const double actions = (this->width() + width) / 2 - column;
    // Repeats layOut's sums for the summary line, 84 below the top of the column. The text is
    // painted here while the button beside it is placed there, so a change to one needs the same
    // change in the other.
    const double top = height() / 2 - (34 + 8 + 34 + 8 + 14) / 2.0 + 84;
    const QFont font = Font::inter(11, QFont::Medium);
    const double text = std::min(column - empty_->width() - 2, QFontMetricsF(font).horizontalAdvance(summary_) + 1);
    const double lineLeft = actions + column / 2 - (text + 2 + empty_->width()) / 2;
    painter.setFont(font);
    painter.setPen(QColor::fromRgbF(1, 1, 1, 0.6f));
    // Elision shows only when the summary is wider than the cap above; otherwise the text is drawn
    // whole.
    painter.drawText(QRectF(lineLeft, top, text, 14), Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetricsF(font).elidedText(summary_, Qt::ElideRight, text));
}
