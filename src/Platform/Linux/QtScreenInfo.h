#pragma once

#include "Platform/Scheduler.h"
#include "Platform/ScreenInfo.h"

// The screens Qt knows, read again after each change (the islands ask on every pointer event).
// Linux screens have no camera notch.
class QtScreenInfo final : public ScreenInfo {
    Q_OBJECT
public:
    explicit QtScreenInfo(QObject* parent = nullptr);

    QList<ScreenDisplay> displays() const override { return list_; }

private:
    void watch(QScreen* screen);
    void changeSoon();
    void read();

    QList<ScreenDisplay> list_;
    Scheduler::Handle pending_;
};
