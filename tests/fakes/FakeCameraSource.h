#pragma once

#include "Platform/CameraSource.h"

// A camera that delivers the pictures the test hands it, with the test's own timestamps, and
// counts its starts and stops; installs itself while it lives.
class FakeCameraSource final : public CameraSource {
public:
    FakeCameraSource() { install(this); }
    ~FakeCameraSource() override { install(nullptr); }

    Permission permission() const override { return allowed; }
    void start() override
    {
        ++starts;
        on = true;
    }
    void stop() override
    {
        if (on)
            ++stops;
        on = false;
    }
    bool running() const override { return on; }

    // One picture `gap` seconds after the previous one, delivered only while capturing.
    void deliver(const QImage& picture, double gap = 1.0 / 30)
    {
        clock += gap;
        if (on)
            Q_EMIT captured(picture, clock);
    }

    Permission allowed = Permission::authorized;
    bool on = false;
    int starts = 0;
    int stops = 0;
    double clock = 0;
};
