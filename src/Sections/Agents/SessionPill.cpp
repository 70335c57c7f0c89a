/*
 * Measures and draws the capsule of one session. Both sides use the same constants, font and tail
 * text, so a rect as wide as the measured width holds the dot, the place and the tail exactly. The
 * tail is kept whole, while the place text takes what is left and is shortened. A change to the
 * spacing must therefore reach the measuring and the painting together.
 */
#include "Sections/Agents/SessionPill.h"

#include "Model/AppLanguage.h"
#include "Model/Font.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

constexpr double padding = 10;
constexpr double dot = 7;
constexpr double spacing = 8;

} // namespace

QFont SessionPill::font() { return Font::inter(11.5, QFont::Medium); }

QString SessionPill::tail(const Agents::Session& session)
{
    return QString::fromUtf8("· ") + (session.busy ? session.span() : L("waits", "ждёт"));
}

double SessionPill::placeWidth(const Agents::Session& session)
{
    return std::ceil(QFontMetricsF(font()).horizontalAdvance(session.place()));
}

double SessionPill::width(const Agents::Session& session, double placeWidth)
{
    const double tailWidth = std::ceil(QFontMetricsF(font()).horizontalAdvance(tail(session)));
    // The fixed parts are 20 of padding, 7 of dot and 16 of spacing, 43 in all: a place of 80 and
    // a tail of 60 give 183.
    return 2 * padding + dot + spacing + std::max(0.0, placeWidth) + spacing + tailWidth;
}

QString SessionPill::help(const Agents::Session& session)
{
    // A kind that is not found falls back to the session's own kind text.
    const Agents::Kind* kind = Agents::kindOf(session.kind);
    return (kind ? kind->name : session.kind) + ", " + session.span();
}

void SessionPill::paint(QPainter& painter, const QRectF& rect, const Agents::Session& session)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(1, 1, 1, 0.12f));
    painter.drawRoundedRect(rect, rect.height() / 2, rect.height() / 2);

    const QPointF centre(rect.left() + padding + dot / 2, rect.center().y());
    if (session.busy) {
        painter.setBrush(QColor::fromRgbF(1, 1, 1, 0.18f));
        painter.drawEllipse(centre, 7, 7);
    }
    painter.setBrush(QColor::fromRgbF(1, 1, 1, session.busy ? 1.0f : 0.35f));
    painter.drawEllipse(centre, dot / 2, dot / 2);

    const QFont pillFont = font();
    const QFontMetricsF metrics(pillFont);
    painter.setFont(pillFont);
    const QString after = tail(session);
    const double tailWidth = std::ceil(metrics.horizontalAdvance(after));
    const double placeLeft = rect.left() + padding + dot + spacing;
    const double placeRight = rect.right() - padding - tailWidth - spacing;
    // A pill of 183 with a tail of 60 leaves 80 here. The extra half point keeps rounding from
    // shortening a text that just fits.
    const QString place = metrics.elidedText(session.place(), Qt::ElideMiddle, std::max(0.0, placeRight - placeLeft) + 0.5);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(placeLeft, rect.top(), std::max(0.0, placeRight - placeLeft) + 1, rect.height()),
        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, place);
    painter.setPen(QColor::fromRgbF(1, 1, 1, 0.6f));
    painter.drawText(QRectF(rect.right() - padding - tailWidth, rect.top(), tailWidth + 1, rect.height()),
        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, after);
    painter.restore();
}
