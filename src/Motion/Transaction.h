#pragma once

#include "Motion/Curve.h"

#include <optional>
#include <utility>

// The curve that changes made right now take. `withAnimation(curve, change)` opens a
// transaction around `change`: every Animated value set inside, directly or by the signals it
// emits, travels along `curve`. Outside any transaction (or inside `withoutAnimation`) a change
// snaps. Transactions nest; the innermost one wins.
class Transaction {
public:
    explicit Transaction(std::optional<Curve> curve);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // The curve of the innermost open transaction; nothing when changes snap.
    static const std::optional<Curve>& current();

private:
    std::optional<Curve> outer_;
};

template <typename Change>
void withAnimation(const Curve& curve, Change&& change)
{
    Transaction transaction(curve);
    std::forward<Change>(change)();
}

template <typename Change>
void withoutAnimation(Change&& change)
{
    Transaction transaction(std::nullopt);
    std::forward<Change>(change)();
}
