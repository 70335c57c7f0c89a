/*
 * Paints one screen as a fixed-size card: a miniature of the display on top, then name, kind and
 * size below. The constructor stores the display and its on state, and paintEvent draws everything
 * from those two, with kind and size supplying the lower text lines. The height set in the
 * constructor and the steps paintEvent takes down the card describe the same layout, so a change
 * to one needs the other.
 */
#include "Settings/Controls/DisplayCard.h"

#include "Island/NotchShape.h"
#include "Kit/SmoothCorners.h"
#include "Kit/Symbols.h"
#include "Model/AppLanguage.h"
#include "Model/SystemFont.h"
#include "Settings/Stage/StylePreviews.h"
#include "Settings/Window/SettingsPalette.h"

#include <QPainter>

#include <cmath>

namespace {

constexpr double cardWidth = 196;
constexpr double pad = 10;
constexpr double pictureHeight = 84;

// Drops the fraction instead of rounding, so 1535.9 reads as 1535.
QString whole(double value) { return QString::number(static_cast<long long>(std::trunc(value))); }

} // namespace

DisplayCard::DisplayCard(const ScreenDisplay& display, bool on, QWidget* parent)
    : QAbstractButton(parent), display_(display), on_(on)
{
    setCursor(Qt::PointingHandCursor);
    // The height adds up to 159: padding, picture, a gap of 8, the name row of 16, a gap of 2, the
    // kind row of 14, a gap of 2, the size row of 13, padding. The y steps of 18 and 16 in
    // paintEvent are those rows with their gaps.
    setFixedSize(int(cardWidth), int(pad + pictureHeight + 8 + 16 + 2 + 14 + 2 + 13 + pad));
    setToolTip(display.name.toHtmlEscaped());
}

QString DisplayCard::kind(const ScreenDisplay& display)
{
    const QString where = display.builtIn ? L("Built-in", "Встроенный") : L("External", "Внешний");
    const QString notch = display.safeTop > 0 ? L("Notch", "Вырез") : L("No notch", "Без выреза");
    return where + QStringLiteral(" · ") + notch;
}

QString DisplayCard::size(const ScreenDisplay& display)
{
    return whole(display.frame.width()) + QStringLiteral(" × ") + whole(display.frame.height());
}

void DisplayCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    painter.fillPath(SmoothCorners::path(box, 12), SettingsPalette::primary(0.04));

    const QRectF picture(pad, pad, cardWidth - 2 * pad, pictureHeight);
    painter.save();
    // Dims the miniature alone while the card is off; the restore below brings full opacity back
    // for the text.
    painter.setOpacity(on_ ? 1 : 0.45);
    const QPainterPath screen = SmoothCorners::path(picture, 7);
    painter.fillPath(screen, StylePreviews::wallpaper(picture));
    const bool notch = display_.safeTop > 0;
    // A screen with a top safe area gets a 34 × 7 notch, another a flatter 26 × 4 marker. The
    // picture's centre is at x = 98, so the notch starts at 98 - 17 = 81.
    const QSizeF tab = notch ? QSizeF(34, 7) : QSizeF(26, 4);
    painter.fillPath(NotchShape{2, 3}.path(QRectF(QPointF(picture.center().x() - tab.width() / 2, picture.top()), tab)),
        Qt::black);
    painter.setPen(QPen(QColor::fromRgbF(0, 0, 0, 0.5f), 2));
    painter.setBrush(Qt::NoBrush);
    // Insetting by half the 2-wide pen keeps the stroke inside the picture, and the radius shrinks
    // by the same 1.
    painter.drawPath(SmoothCorners::path(picture.adjusted(1, 1, -1, -1), 6));
    painter.restore();

    double y = picture.bottom() + 8;
    // 176 - 6 - 20 leaves 150 for text, so a long name is cut before it reaches the mark on the
    // right.
    const double textWidth = picture.width() - 6 - 20;
    const QFont nameFont = SystemFont::of(12.5, QFont::DemiBold);
    painter.setFont(nameFont);
    painter.setPen(SettingsPalette::primary());
    painter.drawText(QRectF(pad, y, textWidth, 16), Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetricsF(nameFont).elidedText(display_.name, Qt::ElideRight, textWidth));
    const double glyph = Symbols::side(15);
    Symbols::paint(painter, on_ ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"),
        QRectF(picture.right() - glyph, y, glyph, glyph), on_ ? SettingsPalette::accent() : SettingsPalette::secondary());
    y += 18;
    painter.setFont(SystemFont::of(11));
    painter.setPen(SettingsPalette::secondary());
    painter.drawText(QRectF(pad, y, textWidth, 14), Qt::AlignLeft | Qt::AlignVCenter, kind(display_));
    y += 16;
    QFont digits = SystemFont::of(10.5);
    painter.setFont(digits);
    painter.setPen(SettingsPalette::tertiary());
    painter.drawText(QRectF(pad, y, textWidth, 13), Qt::AlignLeft | Qt::AlignVCenter, size(display_));

    const double edge = on_ ? 2 : 1;
    painter.setPen(QPen(on_ ? SettingsPalette::accent() : SettingsPalette::primary(0.08), edge));
    painter.setBrush(Qt::NoBrush);
    // The ring lies wholly inside the card at either thickness: inset 1 with radius 11 when on,
    // 0.5 with 11.5 when off.
    painter.drawPath(SmoothCorners::path(box.adjusted(edge / 2, edge / 2, -edge / 2, -edge / 2), 12 - edge / 2));
}
