/*
 * Draws one format as a button and moves its opacities between four looks. Running, enabled and
 * hover states go through look() to shade(), and both setRunning and the hover events animate
 * towards the result. The picker's running format is told to a tile by id, from which the tile
 * works out whether it is the one running or merely has to wait.
 */
#include "Sections/Tray/FormatTile.h"

#include "Kit/SmoothCorners.h"
#include "Kit/Symbols.h"
#include "Model/Font.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

FormatTile::FormatTile(const Shelf::Format& format, std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent), format_(format)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TranslucentBackground);
    // Hover is followed on a disabled tile too.
    setAttribute(Qt::WA_Hover);
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
}

FormatTile::Look FormatTile::look(bool running, bool disabled, bool hover)
{
    // Running is tested first because the running tile is disabled too and would otherwise look
    // like a waiting one.
    if (running)
        return Look::running;
    if (disabled)
        return Look::waiting;
    return hover ? Look::hovered : Look::ready;
}

FormatTile::Shade FormatTile::shade(Look look, bool hover)
{
    switch (look) {
    case Look::ready:
        return {0.85, 0.07};
    case Look::hovered:
        return {1.0, 0.14};
    case Look::running:
        return {hover ? 1.0 : 0.85, 0.18};
    case Look::waiting:
        return {0.3, 0.07};
    }
    return {0.85, 0.07};
}

void FormatTile::setRunning(std::optional<QString> running)
{
    // An empty optional equals no id, so passing one ends the running state and enables the tile
    // again. Any id, even another tile's, disables it.
    running_ = running == format_.id;
    setEnabled(!running.has_value());
    if (running_)
        spin_.start();
    else
        spin_.stop();
    // look() reads running_ and the enabled state, so both must be up to date by here.
    const Shade s = shade(look(), hovered_);
    withAnimation(Motion::quick, [&] {
        ink_.set(s.ink);
        fill_.set(s.fill);
    });
}

bool FormatTile::event(QEvent* event)
{
    if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave) {
        // The new hover state is stored before the look is worked out from it. The event still
        // goes on to the base class, whose own handling depends on it.
        hovered_ = event->type() == QEvent::HoverEnter;
        const Shade s = shade(look(), hovered_);
        withAnimation(Motion::quick, [&] {
            ink_.set(s.ink);
            fill_.set(s.fill);
        });
    }
    return QAbstractButton::event(event);
}

void FormatTile::paintEvent(QPaintEvent*)
{
    const QRectF box(rect());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    dip_.apply(painter, box);
    painter.fillPath(SmoothCorners::path(box, 13), QColor::fromRgbF(1, 1, 1, float(fill_.value())));
    painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.05f), 1));
    painter.setBrush(Qt::NoBrush);
    // Inset by half the one-wide line, with the radius cut from 13 to 12.5 to match.
    painter.drawPath(SmoothCorners::path(box.adjusted(0.5, 0.5, -0.5, -0.5), 12.5));

    const QColor ink = QColor::fromRgbF(1, 1, 1, float(std::clamp(ink_.value(), 0.0, 1.0)));
    const double top = box.center().y() - (20 + 6 + 13) / 2;
    const QRectF slot(box.left(), top, box.width(), 20);
    if (running_) {
        // A small spinner: twelve spokes, the brightest turning once a second.
        const double turn = std::fmod(spin_.elapsed(), 1.0);
        const QPointF c = slot.center();
        for (int i = 0; i < 12; ++i) {
            const double angle = 2 * M_PI * i / 12;
            // Age is how far a spoke lies behind the head, from 0 up to 11/12. With turn at 0.25
            // the head is spoke 3, drawn at 1; spoke 2 is at about 0.93, and spoke 4, the oldest,
            // at about 0.27. Adding 12 keeps the dividend positive, as fmod would otherwise return
            // a negative age.
            const double age = std::fmod(turn * 12 - i + 12, 12) / 12;
            painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, float(1 - 0.8 * age)), 1.6, Qt::SolidLine, Qt::RoundCap));
            // Sine across and negative cosine down put spoke 0 at the top and let the numbers run
            // clockwise; each spoke reaches from 4 to 7.5 off the centre.
            painter.drawLine(c + QPointF(std::sin(angle), -std::cos(angle)) * 4, c + QPointF(std::sin(angle), -std::cos(angle)) * 7.5);
        }
    } else {
        const double side = Symbols::side(15);
        Symbols::paint(painter, format_.symbol, QRectF(slot.center() - QPointF(side, side) / 2, QSizeF(side, side)), ink,
            {QFont::DemiBold});
    }
    QFont font = Font::inter(10, QFont::Bold);
    const double room = box.width() - 6;
    const double advance = QFontMetricsF(font).horizontalAdvance(format_.id);
    // A label 60 wide in a room of 54 gives 0.9, so size 9. The size stops at 8, and a label still
    // too wide is cut when drawn.
    if (advance > room)
        font = Font::inter(10 * std::max(0.8, room / advance), QFont::Bold);
    painter.setFont(font);
    painter.setPen(ink);
    // 26 is the symbol's slot of 20 and a gap of 6; the spinner uses the same slot, so the label
    // does not move when it appears.
    painter.drawText(QRectF(box.left() + 3, top + 26, box.width() - 6, 13), Qt::AlignCenter,
        QFontMetricsF(font).elidedText(format_.id, Qt::ElideRight, room));
}
