/*
 * Paints a checkmark and a word in one green, with an optional capsule behind. sizeHint() and
 * paintEvent() share the glyph, gap and font, so the fixed size matches what is drawn.
 */
#include "Settings/Controls/StatusLabel.h"

#include "Kit/Symbols.h"
#include "Model/AppLanguage.h"
#include "Model/SystemFont.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {

QColor green() { return QColor::fromRgbF(0.20f, 0.78f, 0.35f); }
// Named apart from the widget's own font(), which a member function would find first.
QFont labelFont() { return SystemFont::of(12, QFont::DemiBold); }
constexpr double glyph = 13;
constexpr double gap = 4;

} // namespace

StatusLabel::StatusLabel(bool capsule, QWidget* parent) : QWidget(parent), capsule_(capsule)
{
    // Reads capsule_, which the initialiser list has already set.
    setFixedSize(sizeHint());
}

QString StatusLabel::text() const { return L("Allowed", "Разрешено"); }

QSize StatusLabel::sizeHint() const
{
    // With a word 50.3 wide on a capsule: 13 + 4 + 50.3 + 20 = 87.3, rounded up to 88.
    const double width = glyph + gap + QFontMetricsF(labelFont()).horizontalAdvance(text()) + (capsule_ ? 20 : 0);
    return {int(std::ceil(width)), capsule_ ? 26 : 18};
}

void StatusLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QRectF box = QRectF(rect());
    if (capsule_) {
        QColor fill = green();
        fill.setAlphaF(0.14f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
        // The 10 on each side must add up to the 20 in sizeHint(), or the word loses room.
        box.adjust(10, 0, -10, 0);
    }
    Symbols::paint(painter, QStringLiteral("checkmark"), QRectF(box.left(), box.center().y() - glyph / 2, glyph, glyph),
        green(), {QFont::DemiBold});
    painter.setFont(labelFont());
    painter.setPen(green());
    painter.drawText(box.adjusted(glyph + gap, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text());
}
