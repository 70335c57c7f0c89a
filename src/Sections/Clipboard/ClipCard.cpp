/*
 * Shows one clipboard item as a card: its content by kind, a footer with kind and age, and for a
 * while after a click a "Copied" cover. The click shows the cover, asks the clipboard to copy the
 * item later and schedules the cover's end. The remove button is a child shown while the pointer
 * is over the card and no copy is being confirmed. A card can be given another item through
 * setItem, and the actions use whichever item it holds at the click.
 */
#include "Sections/Clipboard/ClipCard.h"

#include "Kit/FileThumb.h"
#include "Kit/Sign.h"
#include "Kit/Symbols.h"
#include "Model/AppLanguage.h"
#include "Model/Font.h"
#include "Motion/Slices.h"
#include "Motion/Transaction.h"
#include "Platform/Clock.h"
#include "Sections/Clipboard/RemoveButton.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr double padding = 12;

QColor white(double opacity) { return QColor::fromRgbF(1, 1, 1, float(opacity)); }

// The age in its largest whole unit, rounded down. Below a minute, and for a date in the future,
// where the seconds are negative, it is "just now".
QString age(const QDateTime& date, bool longForm)
{
    const bool ru = appLanguage() == QLatin1String("ru");
    const double seconds = date.msecsTo(Clock::now()) / 1000.0;
    const auto s = qint64(seconds);
    if (s <= 59)
        return ru ? QStringLiteral("только что") : QStringLiteral("just now");
    struct Unit {
        qint64 size;
        const char* en;
        const char* enLong;
        const char* ru;
        const char* ruLong;
    };
    // Ordered from the largest, as the first unit that fits is used: 90000 seconds give 90000 /
    // 86400 = 1 day, not 25 hours.
    static constexpr Unit units[] = {{86400, " d", " d ago", " дн", " дн назад"},
                                     {3600, " h", " h ago", " ч", " ч назад"},
                                     {60, " min", " min ago", " мин", " мин назад"}};
    for (const Unit& unit : units) {
        if (s >= unit.size) {
            const char* suffix = ru ? (longForm ? unit.ruLong : unit.ru) : (longForm ? unit.enLong : unit.en);
            return QString::number(s / unit.size) + QString::fromUtf8(suffix);
        }
    }
    return {};
}

// Fills the box without distorting the image, cutting off what sticks out evenly on both sides. A
// 200 × 100 image in a 144 × 61 box is scaled by 0.72 to 144 × 72, losing 5.5 at the top and at
// the bottom.
void drawImage(QPainter& painter, const QImage& image, const QRectF& box, double radius)
{
    painter.save();
    QPainterPath clip;
    clip.addRoundedRect(box, radius, radius);
    painter.setClipPath(clip, Qt::IntersectClip);
    const QSizeF filled = QSizeF(image.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
    painter.drawImage(QRectF(box.center() - QPointF(filled.width() / 2, filled.height() / 2), filled), image);
    painter.restore();
}

} // namespace

QString ClipCard::ago(const QDateTime& date) { return age(date, true); }

QString ClipCard::brief(const QDateTime& date) { return age(date, false); }

ClipCard::ClipCard(Clipboard& clipboard, const Clipboard::Item& item, QWidget* parent)
    : ClipButton(16, parent), clipboard_(clipboard), item_(item), remove_(new RemoveButton(RemoveButton::Look::card, this))
{
    // The size comes before setItem, because place positions the remove button from the card's
    // width.
    resize(sizeHint());
    remove_->setAction([this] { clipboard_.remove(item_); });
    setAction([this] {
        withAnimation(Motion::quick, [&] { setCopied(true); });
        clipboard_.copyLater(item_);
        // Each click adds a handle of its own; those already finished are dropped first, so the
        // list does not grow with every copy.
        confirmations_.remove_if([](const Scheduler::Handle& handle) { return !handle.pending(); });
        confirmations_.push_back(Scheduler::shared().after(Clipboard::copyDelay, [this] {
            withAnimation(Motion::quick, [&] { setCopied(false); });
        }));
    });
    setItem(item);
    // Brings the remove button in line with the starting hover state.
    hoverChanged();
}

// Replaces the item and keeps the thumbnail in step with its kind. A file item needs at least one
// entry in its list, since first() must not be called on an empty one.
void ClipCard::setItem(const Clipboard::Item& item)
{
    item_ = item;
    if (item_.kind() == Clipboard::Kind::file) {
        // An existing thumbnail is kept and pointed at the new file.
        if (!thumb_)
            thumb_ = new FileThumb(item_.files.first(), 30, this);
        else
            thumb_->setUrl(item_.files.first());
        thumb_->move(int(padding), int(padding));
    } else {
        delete thumb_;
        // Cleared after the delete, so the next file item creates a new thumbnail instead of using
        // a dead pointer.
        thumb_ = nullptr;
    }
    place();
    update();
}

void ClipCard::place() { remove_->move(width() - 6 - remove_->width(), 6); }

// copied_ switches at once, while confirmation_ is set within the caller's animation. The remove
// button is updated after copied_, which hoverChanged reads.
void ClipCard::setCopied(bool copied)
{
    copied_ = copied;
    confirmation_.set(copied ? 1.0 : 0.0);
    hoverChanged();
}

void ClipCard::hoverChanged() { remove_->setShown(hover() && !copied_); }

void ClipCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame(rect());
    dip().apply(painter, frame);
    QPainterPath shape;
    shape.addRoundedRect(frame, 16, 16);
    // Slice by slice: the rounded card in one fill is more spans than Qt blends on this thread.
    Slices::paint(painter, frame, Slices::roundRows, [&] { painter.fillPath(shape, white(0.12 + 0.06 * hoverShare())); });
    // Stays in force to the end of the painting, which also rounds the corners of the plain
    // rectangle used for the "Copied" cover.
    painter.setClipPath(shape);

    const QFont footerFont = Font::inter(10.5, QFont::Medium);
    const QFontMetricsF footerMetrics(footerFont);
    const QRectF inner = frame.adjusted(padding, padding, -padding, -padding);
    const QRectF footer(inner.left(), inner.bottom() - footerMetrics.height(), inner.width(), footerMetrics.height());
    // The content ends 6 above the footer.
    const QRectF area(inner.topLeft(), QPointF(inner.right(), footer.top() - 6));
    painter.save();
    // Content that is too tall is cut at the area's edge; the restore then lifts this clip so the
    // footer can be drawn.
    painter.setClipRect(area, Qt::IntersectClip);
    paintContent(painter, area);
    painter.restore();
    painter.setFont(footerFont);
    painter.setPen(white(0.6));
    const QString footerText = Clipboard::title(item_.kind()) + QStringLiteral(" · ") + brief(item_.date);
    painter.drawText(footer, Qt::AlignLeft | Qt::AlignVCenter, footerMetrics.elidedText(footerText, Qt::ElideRight, footer.width()));

    const double confirmation = this->confirmation();
    if (confirmation > 0) {
        // Fades the whole cover, symbol and text included: at 0.5 the black fill comes out at 0.5
        // × 0.6 = 0.3.
        painter.setOpacity(confirmation);
        painter.fillRect(frame, QColor::fromRgbF(0, 0, 0, 0.6f));
        const QFont font = Font::inter(11, QFont::DemiBold);
        const double symbol = Symbols::side(22);
        const double textHeight = QFontMetricsF(font).height();
        // Centres the symbol, the gap of 5 and the text as one block.
        const double top = frame.center().y() - (symbol + 5 + textHeight) / 2;
        Symbols::paint(painter, QStringLiteral("checkmark.circle.fill"),
            QRectF(frame.center().x() - symbol / 2, top, symbol, symbol), Qt::white, {QFont::DemiBold});
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(QRectF(frame.left(), top + symbol + 5, frame.width(), textHeight), Qt::AlignCenter,
            L("Copied", "Скопировано"));
    }
}

// Draws the part above the footer, inside the clip set by paintEvent. Each kind has its own
// layout, starting at the area's top left.
void ClipCard::paintContent(QPainter& painter, const QRectF& area)
{
    switch (item_.kind()) {
    case Clipboard::Kind::text:
        text_.draw(painter, area, item_.preview(), Font::inter(12.5, QFont::Medium), Qt::white, 4, Qt::ElideRight, 3);
        return;
    case Clipboard::Kind::link: {
        const QFont hostFont = Font::inter(12.5, QFont::DemiBold);
        const double line = QFontMetricsF(hostFont).height();
        // Centres the 15-high sign on the host's line of text.
        const QRectF sign(area.left(), area.top() + (line - 15) / 2, 15, 15);
        Sign::paint(painter, Glyph::link, 15, sign, Qt::white);
        const QRectF hostBox(sign.right() + 8, area.top(), area.right() - sign.right() - 8, line);
        painter.setFont(hostFont);
        painter.setPen(Qt::white);
        painter.drawText(hostBox, Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetricsF(hostFont).elidedText(item_.host(), Qt::ElideRight, hostBox.width()));
        // The preview starts 6 below the host line and is shortened in the middle, so both ends of
        // the link stay readable.
        text_.draw(painter, area.adjusted(0, line + 6, 0, 0), item_.preview(), Font::inter(11.5, QFont::Medium),
            white(0.6), 2, Qt::ElideMiddle);
        return;
    }
    case Clipboard::Kind::color: {
        const QRectF swatch(area.left(), area.top(), area.width(), 34);
        painter.setPen(Qt::NoPen);
        // An item without a readable colour gets a black swatch.
        painter.setBrush(item_.color().value_or(Qt::black));
        painter.drawRoundedRect(swatch, 9, 9);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(white(0.15), 1));
        // The faint rim keeps the swatch's edge visible when its colour is close to the card's.
        painter.drawRoundedRect(swatch.adjusted(0.5, 0.5, -0.5, -0.5), 8.5, 8.5);
        QFont mono(QStringLiteral("monospace"));
        mono.setStyleHint(QFont::Monospace);
        mono.setPixelSize(12);
        mono.setWeight(QFont::Medium);
        painter.setFont(mono);
        painter.setPen(Qt::white);
        painter.drawText(QRectF(area.left(), swatch.bottom() + 6, area.width(), QFontMetricsF(mono).height()),
            Qt::AlignLeft | Qt::AlignVCenter, item_.preview().toUpper());
        return;
    }
    case Clipboard::Kind::image:
        // Without an image the area stays empty.
        if (item_.image)
            drawImage(painter, item_.image->preview, QRectF(area.topLeft(), QSizeF(144, 61)), 9);
        return;
    case Clipboard::Kind::file:
        // Leaves 30 for the thumbnail and 8 as a gap. The thumbnail is a child widget at the same
        // top left corner and paints itself.
        text_.draw(painter, area.adjusted(38, 0, 0, 0), item_.preview(), Font::inter(12.5, QFont::Medium),
            Qt::white, 3, Qt::ElideMiddle);
        return;
    }
}
