/*
 * Draws the symbol for the playing state and hands clicks to the action given at construction. A
 * click does not change the symbol by itself; that takes a call to setPlaying().
 */
#include "Island/PeekButton.h"

#include "Kit/Symbols.h"

#include <QPainter>

PeekButton::PeekButton(bool playing, std::function<void()> action, QWidget* parent)
    : IslandButton(Motion::pop, QMarginsF(), parent), playing_(playing)
{
    setFixedSize(size.toSize());
    connect(this, &QAbstractButton::clicked, this, std::move(action));
}

void PeekButton::setPlaying(bool playing)
{
    if (playing_ == playing)
        return;
    playing_ = playing;
    update();
}

void PeekButton::paintEvent(QPaintEvent*)
{
    const QRectF box = frame();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    dip().apply(painter, box);
    const double s = scale(hover());
    // With the origin at the centre, the symbol grows evenly to all sides, as its rectangle is
    // centred on zero.
    painter.translate(box.center());
    painter.scale(s, s);
    const double side = Symbols::side(12);
    Symbols::paint(painter, playing_ ? QStringLiteral("pause.fill") : QStringLiteral("play.fill"),
        QRectF(-side / 2, -side / 2, side, side), Qt::white, {QFont::Bold});
}
