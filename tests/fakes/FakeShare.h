#pragma once

#include "Platform/ShareService.h"

// Sharing with devices set by the test, installed as the shared one while it lives; it records
// every hand-over and every look for devices.
class FakeShare final : public ShareService {
public:
    explicit FakeShare(QList<Device> devices = {}) : reachable(std::move(devices)) { ShareService::install(this); }
    ~FakeShare() override { ShareService::install(nullptr); }

    QList<Device> devices() const override { return reachable; }
    void refresh() override { ++looks; }
    void send(const QString& device, const QList<QUrl>& files) override { sent.append({device, files}); }

    void setReachable(QList<Device> devices)
    {
        reachable = std::move(devices);
        Q_EMIT changed();
    }

    struct Sent {
        QString device;
        QList<QUrl> files;
        bool operator==(const Sent&) const = default;
    };
    QList<Device> reachable;
    QList<Sent> sent;
    int looks = 0;
};
