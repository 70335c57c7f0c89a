#pragma once

#include "Platform/NotificationLog.h"

// A notification log whose database paths the test names; it only remembers whether it records.
class FakeNotificationLog final : public NotificationLog {
public:
    explicit FakeNotificationLog(QStringList candidates) : candidates_(std::move(candidates)) {}
    QStringList paths() const override { return candidates_; }
    void setRecording(bool on) override { recording = on; }

    bool recording = false;

private:
    QStringList candidates_;
};
