#pragma once

#include <QString>

// The application whose window is active, by its desktop-file id ("org.telegram.desktop").
class FrontApp {
public:
    virtual ~FrontApp() = default;
    // Empty when no window is active or it cannot be told.
    virtual QString desktopId() const = 0;

    static FrontApp& shared();
    // Installs `app` as the shared one; nullptr restores the system's.
    static void install(FrontApp* app);
};
