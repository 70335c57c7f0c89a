#include "Sections/Sound/OutputRow.h"

#include "Kit/Sign.h"
#include "Kit/Symbols.h"
#include "Model/Font.h"

#include <QMouseEvent>
#include <QPainter>

OutputRow::OutputRow(const AudioOutput::Device& device, bool selected, double height, QWidget* parent)
    : QWidget(parent), device_(device), selected_(selected)
{
    setAttribute(Qt::WA_Hover);
    setFixedHeight(int(height));
    setCursor(Qt::PointingHandCursor);
}

Glyph OutputRow::glyph(const QString& symbol)
{
    if (symbol.contains(QLatin1String("laptop")))
        return Glyph::laptop;
    if (symbol.contains(QLatin1String("airpods")) || symbol.contains(QLatin1String("headphones")))
        return Glyph::headphones;
    if (symbol == QLatin1String("tv") || symbol.contains(QLatin1String("display")))
        return Glyph::display;
    return Glyph::speaker;
}

void OutputRow::mouseReleaseEvent(QMouseEvent* event)
{
    if (rect().contains(event->position().toPoint()))
        action();
}

void OutputRow::enterEvent(QEnterEvent*)
{
    hover_ = true;
    update();
}

void OutputRow::leaveEvent(QEvent*)
{
    hover_ = false;
    update();
}

void OutputRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    if (hover_ && !selected_) {
        painter.setBrush(QColor(255, 255, 255, 18));
        painter.drawRoundedRect(QRectF(rect()), 9, 9);
    }
    const QRectF tile(4, (height() - 22) / 2.0, 22, 22);
    painter.setBrush(QColor(255, 255, 255, selected_ ? 242 : 36));
    painter.drawRoundedRect(tile, 7, 7);
    Sign::paint(painter, glyph(device_.symbol), 13, tile, selected_ ? QColor(Qt::black) : QColor(255, 255, 255, 217));
    const double right = selected_ ? width() - 4 - 12 - 9 : width() - 4;
    const QRectF text(tile.right() + 9, 0, right - tile.right() - 9, height());
    painter.setFont(Font::inter(12.5, QFont::Medium));
    painter.setPen(QColor(255, 255, 255, selected_ ? 255 : hover_ ? 230 : 166));
    // Device names come from outside: drawn as plain text, cut to the row.
    painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                     painter.fontMetrics().elidedText(device_.name, Qt::ElideRight, int(text.width())));
    if (selected_)
        Symbols::paint(painter, QStringLiteral("checkmark"), QRectF(width() - 4 - 12, (height() - 12) / 2.0, 12, 12),
                       QColor(255, 255, 255, 204));
}
