/*
 * Holds one maker for the whole program; installing again replaces it.
 */
#include "Island/SectionViews.h"

namespace {

SectionViews::Maker& installed()
{
    // Made on first use, so the order of static initialisation does not matter.
    static SectionViews::Maker maker;
    return maker;
}

} // namespace

void SectionViews::install(Maker maker) { installed() = std::move(maker); }

QWidget* SectionViews::make(std::optional<Pane> pane, NotchState& state, QWidget* parent)
{
    return installed() ? installed()(pane, state, parent) : nullptr;
}
