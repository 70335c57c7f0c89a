/*
 * Lays out a shield tile beside a column of two wrapping labels and paints the green panel behind
 * them. One Sizes value sets the tile, the title and the padding, while the note's font and the
 * spacings are fixed here. The tile and the labels are child widgets, so they draw over the panel.
 */
#include "Settings/Controls/PrivacyBanner.h"

#include "Kit/SmoothCorners.h"
#include "Kit/Symbols.h"
#include "Model/SystemFont.h"
#include "Settings/Controls/TextLabel.h"
#include "Settings/Window/SettingsPalette.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// One green for tile, panel and edge; only the opacity differs.
QColor green(double opacity = 1) { return QColor::fromRgbF(0.2f, 0.75f, 0.35f, float(opacity)); }

// The white shield on its green tile.
class ShieldTile final : public QWidget {
public:
    ShieldTile(PrivacyBanner::Sizes sizes, QWidget* parent) : QWidget(parent), sizes_(sizes)
    {
        // The side is cut to whole pixels, while the radius and the symbol size keep their
        // fractions.
        setFixedSize(int(sizes.tile), int(sizes.tile));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(SmoothCorners::path(QRectF(rect()), sizes_.radius), green());
        const double side = Symbols::side(sizes_.symbol);
        QRectF glyph(0, 0, side, side);
        // The symbol's square is built at the origin, then moved so that its centre meets the
        // tile's.
        glyph.moveCenter(QRectF(rect()).center());
        Symbols::paint(painter, QStringLiteral("lock.shield.fill"), glyph, Qt::white, {QFont::DemiBold});
    }

private:
    PrivacyBanner::Sizes sizes_;
};

} // namespace

PrivacyBanner::PrivacyBanner(const QString& title, const QString& note, Sizes sizes, QWidget* parent)
    : QWidget(parent), sizes_(sizes)
{
    auto* row = new QHBoxLayout(this);
    const int pad = int(sizes.padding);
    row->setContentsMargins(pad, pad, pad, pad);
    row->setSpacing(12);
    row->addWidget(new ShieldTile(sizes, this), 0, Qt::AlignVCenter);
    auto* column = new QVBoxLayout;
    column->setSpacing(3);
    // Wrapped labels may be given more height than they fill: the text stays together, centred.
    column->addStretch(1);
    for (QLabel* label : {TextLabel::make(title, SystemFont::of(sizes.title, QFont::Bold), SettingsPalette::primary(), this),
             TextLabel::make(note, SystemFont::of(11.5), SettingsPalette::secondary(), this)}) {
        label->setWordWrap(true);
        column->addWidget(label);
    }
    column->addStretch(1);
    // The stretch of 1 against the tile's 0 gives the text all the width the tile leaves.
    row->addLayout(column, 1);
}

void PrivacyBanner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    painter.fillPath(SmoothCorners::path(box, 12), green(0.12));
    painter.setPen(QPen(green(0.3), 1));
    painter.setBrush(Qt::NoBrush);
    // Half a pixel in, with the radius cut from 12 to 11.5 to match, so the edge follows the fill
    // and is not clipped.
    painter.drawPath(SmoothCorners::path(box.adjusted(0.5, 0.5, -0.5, -0.5), 11.5));
}
