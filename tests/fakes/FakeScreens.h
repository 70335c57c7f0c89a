#pragma once

#include "Platform/ScreenInfo.h"

// Screens set by the test, installed as the shared ones while it lives; `change()` announces
// like the system does after a burst of changes.
class FakeScreens final : public ScreenInfo {
public:
    FakeScreens() : list{plain()} { ScreenInfo::install(this); }
    ~FakeScreens() override { ScreenInfo::install(nullptr); }

    QList<ScreenDisplay> displays() const override { return list; }
    void change(QList<ScreenDisplay> now)
    {
        list = std::move(now);
        Q_EMIT changed();
    }

    // A 1920 × 1080 screen without a notch or a top panel.
    static ScreenDisplay plain(quint32 id = 1, const QString& name = "Main", QRectF frame = QRectF(0, 0, 1920, 1080))
    {
        ScreenDisplay display;
        display.id = id;
        display.name = name;
        display.frame = frame;
        display.available = frame;
        return display;
    }

    QList<ScreenDisplay> list;
};
