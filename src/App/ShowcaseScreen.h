#pragma once

#include "Platform/ScreenInfo.h"

// The one screen the demo's island stands on, whatever screens there are (the off-screen
// platform's, without a display, is 800 points wide): 1440 × 900 points without a notch, so
// every run draws its pictures alike, each as wide as this screen with the whole island in it.
class ShowcaseScreen final : public ScreenInfo {
    Q_OBJECT
public:
    using ScreenInfo::ScreenInfo;

    static constexpr QSizeF size{1440, 900};
    QList<ScreenDisplay> displays() const override;
};
