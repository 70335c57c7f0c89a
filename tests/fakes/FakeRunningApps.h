#pragma once

#include "Platform/RunningApps.h"

// The applications with windows are whatever the test sets.
class FakeRunningApps final : public RunningApps {
public:
    QList<RunningApp> list() const override { return apps; }
    QList<RunningApp> apps;
};
