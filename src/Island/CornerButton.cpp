/*
 * Paints a round icon button whose look follows a single hover value: each paint turns it into two
 * opacities and an angle, then draws the disc and the glyph over it.
 */
#include "Island/CornerButton.h"

#include "Kit/Sign.h"
#include "Motion/Slices.h"

#include <QPainter>

CornerButton::CornerButton(Glyph glyph, const QString& help, std::function<void()> action, QWidget* parent)
    : IslandButton(Motion::pop, QMarginsF(), parent), glyph_(glyph)
{
    setToolTip(help);
    setFixedSize(int(side), int(side));
    connect(this, &QAbstractButton::clicked, this, std::move(action));
}

CornerButton::Look CornerButton::look(Glyph glyph, double hover)
{
    return {0.85 + 0.15 * hover, 0.12 + 0.1 * hover, glyph == Glyph::gear ? 60 * hover : 0};
}

void CornerButton::paintEvent(QPaintEvent*)
{
    const QRectF box = frame();
    const Look l = look(glyph_, hover());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    dip().apply(painter, box);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(1, 1, 1, float(std::clamp(l.disc, 0.0, 1.0))));
    Slices::paint(painter, box, Slices::roundRows, [&] { painter.drawEllipse(box); });
    // Rotates about the centre of the box, after the disc is drawn, so the turn affects the glyph
    // alone.
    painter.translate(box.center());
    painter.rotate(l.turn);
    painter.translate(-box.center());
    // The glyph is already at 0.85 + 0.15 = 1.0 for hover 1, so anything above that relies on the
    // clamp.
    Sign::paint(painter, glyph_, 13, box, QColor::fromRgbF(1, 1, 1, float(std::clamp(l.glyph, 0.0, 1.0))));
}
