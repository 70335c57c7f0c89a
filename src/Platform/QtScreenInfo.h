#pragma once

#include "Platform/ScreenInfo.h"
#include "Platform/Scheduler.h"

// The screens Qt knows. Linux screens have no camera notch.
class QtScreenInfo final : public ScreenInfo {
    Q_OBJECT
public:
    explicit QtScreenInfo(QObject* parent = nullptr);

    QList<ScreenDisplay> displays() const override;

private:
    void watch(QScreen* screen);
    void changeSoon();

    Scheduler::Handle pending_;
};
