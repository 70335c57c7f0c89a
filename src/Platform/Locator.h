#pragma once

#include "Platform/Installable.h"

#include <functional>
#include <optional>

// The machine's own position, asked for once at a time. Linux has no prompt for it: a desktop
// without a location source, or one that refuses, answers with no position.
class Locator : public Installable<Locator> {
public:
    struct Position {
        double latitude = 0;
        double longitude = 0;
        bool operator==(const Position&) const = default;
    };
    using Completion = std::function<void(std::optional<Position>)>;

    virtual ~Locator() = default;
    // Asks for one position; `done` runs once, later, on the main thread, with it or with none.
    // Each call makes its own request, also while another one is under way.
    virtual void find(Completion done) = 0;

private:
    friend class Installable<Locator>;
    static Locator& system();
};
