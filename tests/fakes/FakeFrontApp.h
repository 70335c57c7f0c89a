#pragma once

#include "Platform/FrontApp.h"

// The active application is whatever the test sets.
class FakeFrontApp final : public FrontApp {
public:
    QString desktopId() const override { return id; }
    QString id;
};
