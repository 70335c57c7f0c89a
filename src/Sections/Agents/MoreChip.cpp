/*
 * Fades a counter chip in and out and moves it with the row. set() chooses between appearing in
 * place and gliding from the present position, and paint() draws the sampled state. hidden_ holds
 * the last number given, or 0 once the chip is dismissed, to decide which way the digits roll.
 */
#include "Sections/Agents/MoreChip.h"

#include "Model/Font.h"
#include "Motion/Motion.h"
#include "Motion/Transaction.h"

#include <QPainter>

#include <algorithm>

MoreChip::MoreChip(QWidget* owner) : presence_(owner, 0.0), place_(owner), count_(owner) {}

QFont MoreChip::font() { return Font::inter(11.5, QFont::Medium); }

void MoreChip::set(qsizetype hidden, const QRectF& place)
{
    if (hidden <= 0) {
        // It fades out where it stood, with the number it last had.
        presence_.set(0.0);
        hidden_ = 0;
        return;
    }
    // Both tests are needed: a chip that has just begun to fade in is also nearly invisible, but
    // its target is 1, so it glides.
    if (presence_.value() <= Motion::invisible && presence_.target() <= 0) {
        // A chip that was gone comes in where it stands, with its number in place.
        withoutAnimation([&] {
            place_.set(place);
            count_.setText(text(hidden));
        });
    } else {
        place_.set(place);
        // Must come before hidden_ is overwritten below.
        count_.setCountsDown(hidden < hidden_);
        count_.setText(text(hidden));
    }
    hidden_ = hidden;
    presence_.set(1.0);
}

void MoreChip::paint(QPainter& painter, const QPointF& origin) const
{
    const double presence = std::clamp(presence_.value(), 0.0, 1.0);
    if (presence <= Motion::invisible)
        return;
    const QRectF chip = place_.value().translated(origin);
    painter.save();
    painter.setOpacity(painter.opacity() * presence);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(1, 1, 1, 0.12f));
    painter.drawRoundedRect(chip, chip.height() / 2, chip.height() / 2);
    painter.setFont(font());
    painter.setPen(QColor::fromRgbF(1, 1, 1, 0.6f));
    count_.paint(painter, chip, Qt::AlignCenter);
    painter.restore();
}
