#include "App/ActivationPolicy.h"

namespace {

ActivationPolicy current = ActivationPolicy::accessory;

} // namespace

ActivationPolicy activationPolicy() { return current; }

void setActivationPolicy(ActivationPolicy policy) { current = policy; }
