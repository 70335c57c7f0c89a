#pragma once

#include "Platform/GlobalKeys.h"

#include <QSet>

#include <map>
#include <utility>

// Global keys that refuse the digits in `refused` and deliver `press(digit)` to whoever holds it.
class FakeGlobalKeys final : public GlobalKeys {
public:
    std::optional<Ref> grab(int digit, quint32 id) override
    {
        if (refused.contains(digit))
            return std::nullopt;
        held.emplace(next, std::make_pair(digit, id));
        return next++;
    }
    void release(Ref ref) override { held.erase(ref); }

    void press(int digit)
    {
        for (const auto& [ref, grab] : held)
            if (grab.first == digit)
                Q_EMIT pressed(grab.second);
    }

    QSet<int> refused;
    std::map<Ref, std::pair<int, quint32>> held;
    Ref next = 1;
};
