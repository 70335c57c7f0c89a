#pragma once

#include "Platform/Installable.h"

#include <QString>

// The application whose window is active, by its desktop-file id ("org.telegram.desktop").
class FrontApp : public Installable<FrontApp> {
public:
    virtual ~FrontApp() = default;
    // Empty when no window is active or it cannot be told.
    virtual QString desktopId() const = 0;

private:
    friend class Installable<FrontApp>;
    static FrontApp& system();
};
