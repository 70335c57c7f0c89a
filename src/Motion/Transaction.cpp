/*
 * Keeps one static slot that each Transaction overwrites and its destructor restores, so
 * transactions must close in reverse order.
 */
#include "Motion/Transaction.h"

namespace {

std::optional<Curve>& innermost()
{
    static std::optional<Curve> curve;
    return curve;
}

} // namespace

Transaction::Transaction(std::optional<Curve> curve) : outer_(innermost())
{
    innermost() = curve;
}

Transaction::~Transaction() { innermost() = outer_; }

const std::optional<Curve>& Transaction::current() { return innermost(); }
