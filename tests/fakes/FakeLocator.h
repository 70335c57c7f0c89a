#pragma once

#include "Platform/Locator.h"

#include <QList>

// A position source the test answers by hand; installs itself while it lives.
class FakeLocator final : public Locator {
public:
    FakeLocator() { install(this); }
    ~FakeLocator() override { install(nullptr); }

    void find(Completion done) override { waiting.append(std::move(done)); }

    // Answers every caller waiting now, in order.
    void answer(std::optional<Position> position)
    {
        const QList<Completion> taken = std::exchange(waiting, {});
        for (const Completion& done : taken)
            done(position);
    }

    QList<Completion> waiting;
};
