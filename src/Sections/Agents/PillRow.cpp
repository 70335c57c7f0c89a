/*
 * Keeps a pill for each session that has a place, plus those still fading out, matched by session
 * id. set() first retires pills whose session has lost its place, then moves, revives or creates
 * one per place; paint() draws each at its sampled place and presence. A retired pill keeps its
 * last session and place, so it can be drawn until its fade ends.
 */
#include "Sections/Agents/PillRow.h"

#include "Motion/Motion.h"
#include "Sections/Agents/SessionPill.h"

#include <QPainter>

#include <algorithm>

void PillRow::set(const QList<Agents::Session>& sessions, const QList<QRectF>& places)
{
    // Pills that have finished going out are done with.
    std::erase_if(pills_, [](const auto& pill) { return pill->gone && !pill->presence.moving(); });
    for (auto& pill : pills_) {
        // Only the first places.size() sessions have a pill, so a session still running but pushed
        // past them goes out too. There must never be more places than sessions.
        const bool shown = std::any_of(sessions.begin(), sessions.begin() + places.size(),
            [&](const Agents::Session& s) { return s.id == pill->session.id; });
        if (!shown && !pill->gone) {
            pill->gone = true;
            pill->presence.set(0.0);
        }
    }
    for (qsizetype i = 0; i < places.size(); ++i) {
        const auto found = std::find_if(pills_.begin(), pills_.end(), [&](const auto& pill) { return pill->session.id == sessions[i].id; });
        if (found == pills_.end()) {
            pills_.push_back(std::make_unique<Pill>(owner_, sessions[i], places[i]));
            pills_.back()->presence.set(1.0);
            continue;
        }
        Pill& pill = **found;
        // A process seen again before its pill has gone comes back from where the pill is.
        pill.session = sessions[i];
        pill.gone = false;
        pill.place.set(places[i]);
        pill.presence.set(1.0);
    }
}

void PillRow::paint(QPainter& painter, const QPointF& origin) const
{
    for (const auto& pill : pills_) {
        const double presence = pill->presence.value();
        if (presence <= Motion::invisible)
            continue;
        const QRectF rect = pill->place.value().translated(origin);
        const double scale = 0.9 + 0.1 * presence;
        painter.save();
        painter.setOpacity(painter.opacity() * std::min(1.0, presence));
        // Scales about the pill's own centre, so it grows in place: presence 0.5 gives a scale of
        // 0.95.
        painter.translate(rect.center());
        painter.scale(scale, scale);
        painter.translate(-rect.center());
        SessionPill::paint(painter, rect, pill->session);
        painter.restore();
    }
}

double PillRow::presence(int id) const
{
    const auto found = std::find_if(pills_.begin(), pills_.end(), [&](const auto& pill) { return pill->session.id == id; });
    // An id without a pill reads as 0, the same as one fully faded.
    return found == pills_.end() ? 0.0 : (*found)->presence.value();
}
