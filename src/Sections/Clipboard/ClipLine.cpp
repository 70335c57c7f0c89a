/*
 * Draws one history item as a single row and wires its two actions. A click sets a flag that the
 * label and the painting read, hands the item to the clipboard for a delayed copy and schedules
 * the flag's reset. Hover drives the remove control, whose presence pushes the age to the left
 * during painting, and the label gets the width that is left.
 */
#include "Sections/Clipboard/ClipLine.h"

#include "Kit/Symbols.h"
#include "Model/AppLanguage.h"
#include "Model/Font.h"
#include "Sections/Clipboard/ClipCard.h"
#include "Sections/Clipboard/RemoveButton.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr double padding = 8;
constexpr double spacing = 9;
constexpr double tile = 22;

QColor white(double opacity) { return QColor::fromRgbF(1, 1, 1, float(opacity)); }

QFont systemFont(double size, QFont::Weight weight)
{
    QFont font;
    // Pixel sizes are whole numbers, so the label's 11.5 becomes 12.
    font.setPixelSize(qRound(size));
    font.setWeight(weight);
    return font;
}

} // namespace

ClipLine::ClipLine(Clipboard& clipboard, const Clipboard::Item& item, QWidget* parent)
    : ClipButton(9, parent), clipboard_(clipboard), item_(item), remove_(new RemoveButton(RemoveButton::Look::row, this))
{
    resize(sizeHint());
    remove_->setAction([this] { clipboard_.remove(item_); });
    setAction([this] {
        copied_ = true;
        update();
        clipboard_.copyLater(item_);
        // Each click first drops the handles whose timer has run, so the list doesn't grow with
        // use. A click during a confirmation adds a handle beside the pending one.
        confirmations_.remove_if([](const Scheduler::Handle& handle) { return !handle.pending(); });
        confirmations_.push_back(Scheduler::shared().after(Clipboard::copyDelay, [this] {
            copied_ = false;
            update();
        }));
    });
    hoverChanged();
}

// Leaves the "Copied" flag alone, so a row that is given its item again while it confirms goes on
// confirming.
void ClipLine::setItem(const Clipboard::Item& item)
{
    item_ = item;
    update();
}

QString ClipLine::symbol(Clipboard::Kind kind)
{
    switch (kind) {
    case Clipboard::Kind::link: return QStringLiteral("link");
    case Clipboard::Kind::file: return QStringLiteral("doc.fill");
    default: return QStringLiteral("text.alignleft");
    }
}

QString ClipLine::label() const
{
    // The confirmation comes first, so it replaces the text of every kind.
    if (copied_)
        return L("Copied", "Скопировано");
    if (item_.kind() == Clipboard::Kind::image)
        return item_.detail();
    return item_.line();
}

void ClipLine::resizeEvent(QResizeEvent* event)
{
    ClipButton::resizeEvent(event);
    remove_->move(int(width() - padding - remove_->width()), (height() - remove_->height()) / 2);
}

void ClipLine::hoverChanged() { remove_->setShown(hover()); }

void ClipLine::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame(rect());
    dip().apply(painter, frame);
    painter.setPen(Qt::NoPen);
    painter.setBrush(white(0.06 + 0.07 * hoverShare()));
    painter.drawRoundedRect(frame, 9, 9);

    const QRectF tileBox(padding, (height() - tile) / 2, tile, tile);
    QPainterPath tileShape;
    tileShape.addRoundedRect(tileBox, 6, 6);
    const Clipboard::Kind kind = item_.kind();
    painter.save();
    // The clip rounds the corners of whatever fills the tile: colour, picture or tint.
    painter.setClipPath(tileShape);
    // An image item without image data ends in the last branch, where symbol() gives it the text
    // sign.
    if (kind == Clipboard::Kind::color) {
        painter.fillRect(tileBox, item_.color().value_or(Qt::black));
    } else if (kind == Clipboard::Kind::image && item_.image) {
        const QImage& image = item_.image->preview;
        // Fills the tile and keeps the proportions: a 200 × 100 preview becomes 44 × 22, and the
        // clip cuts 11 off each side.
        const QSizeF filled = QSizeF(image.size()).scaled(tileBox.size(), Qt::KeepAspectRatioByExpanding);
        painter.drawImage(QRectF(tileBox.center() - QPointF(filled.width() / 2, filled.height() / 2), filled), image);
    } else {
        painter.fillRect(tileBox, Clipboard::tint(kind));
        const double side = Symbols::side(9.5);
        Symbols::paint(painter, symbol(kind), QRectF(tileBox.center() - QPointF(side / 2, side / 2), QSizeF(side, side)),
            Qt::white, {QFont::Bold});
    }
    // Ends the clip, without which the age and label would not show outside the tile.
    painter.restore();

    const QFont ageFont = Font::inter(10, QFont::Medium);
    const QString age = ClipCard::ago(item_.date);
    const double ageWidth = QFontMetricsF(ageFont).horizontalAdvance(age);
    double right = width() - padding;
    // The age makes way for the remove control as it comes in.
    right -= (remove_->width() + spacing) * remove_->presence();
    const QRectF ageBox(right - ageWidth, 0, ageWidth, height());
    painter.setFont(ageFont);
    painter.setPen(white(0.35));
    painter.drawText(ageBox, Qt::AlignRight | Qt::AlignVCenter, age);

    const QFont labelFont = systemFont(11.5, copied_ ? QFont::Bold : QFont::Medium);
    const double left = tileBox.right() + spacing;
    // The label starts at 39 (8 + 22 + 9) and stops 15 before the age. In a row too narrow for
    // both, the width stays at 0 instead of going negative.
    const QRectF labelBox(left, 0, std::max(0.0, ageBox.left() - 6 - spacing - left), height());
    painter.setFont(labelFont);
    painter.setPen(white(copied_ ? 1 : 0.88));
    painter.drawText(labelBox, Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetricsF(labelFont).elidedText(label(), Qt::ElideRight, labelBox.width()));
}
