/*
 * Draws one clipboard item as a capsule-shaped button and hands its click to the callback given at
 * construction. The icon and the text are chosen from the item's payload by two static helpers
 * that need no row. The copied state is fixed for the row's life, so showing another state takes a
 * new row; hovering just brightens the capsule and asks for a repaint.
 */
#include "Sections/Home/Widgets/ClipRow.h"

#include "Kit/Symbols.h"
#include "Model/AppLanguage.h"
#include "Model/Font.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

ClipRow::ClipRow(const Clipboard::Item& item, bool copied, std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent), item_(item), copied_(copied)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
}

QString ClipRow::words(const Clipboard::Item& item)
{
    // Text whose line comes out empty falls through to the first file's name, then to the image
    // label, so the row never stays blank.
    if (item.text) {
        if (QString line = item.line(); !line.isEmpty())
            return line;
    }
    if (!item.files.isEmpty())
        return item.files.first().fileName();
    return L("Image", "Изображение");
}

QString ClipRow::symbol(const Clipboard::Item& item, bool copied)
{
    if (copied)
        return QStringLiteral("checkmark.circle.fill");
    // The image test comes before the files, so an item holding both gets the photo icon, while
    // words() still shows the file's name.
    if (item.image)
        return QStringLiteral("photo.fill");
    return item.files.isEmpty() ? QStringLiteral("text.alignleft") : QStringLiteral("doc.fill");
}

bool ClipRow::hitButton(const QPoint& pos) const
{
    // The radius is half the height, 13.5 for a 27-high row, so the corners outside the painted
    // capsule take no clicks.
    QPainterPath capsule;
    capsule.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    return capsule.contains(pos);
}

void ClipRow::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    hover_ = true;
    update();
}

void ClipRow::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    hover_ = false;
    update();
}

void ClipRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame(rect());
    dip_.apply(painter, frame);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(1, 1, 1, hover_ || copied_ ? 0.15f : 0.08f));
    painter.drawRoundedRect(frame, frame.height() / 2, frame.height() / 2);
    const double side = Symbols::side(10);
    const QRectF icon(9 + (15 - side) / 2, frame.center().y() - side / 2, side, side);
    Symbols::paint(painter, symbol(item_, copied_), icon,
        copied_ ? QColor::fromRgbF(0.3f, 0.87f, 0.5f) : QColor::fromRgbF(1, 1, 1, 0.6f), {QFont::DemiBold});
    const QFont font = Font::inter(11, QFont::DemiBold);
    // The text starts at 31, after a 9 inset, the icon's 15-wide slot and a 7 gap, and 9 stay free
    // on the right: a 160-wide row leaves 120. The lower bound keeps a very narrow row from giving
    // a negative width.
    const QRectF text(9 + 15 + 7, 0, std::max(0.0, width() - 40.0), height());
    // One line: line feeds would otherwise start a second one.
    const QString words = copied_ ? L("Copied", "Скопировано") : ClipRow::words(item_).replace(QLatin1Char('\n'), QLatin1Char(' '));
    painter.setFont(font);
    painter.setPen(QColor::fromRgbF(1, 1, 1, 0.88f));
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, QFontMetricsF(font).elidedText(words, Qt::ElideRight, text.width()));
}
