#pragma once

#include "Platform/ShareService.h"

#include <QPointer>
#include <QProcess>

class QThreadPool;

// Sharing through KDE Connect's command-line client: the reachable devices from
// `kdeconnect-cli --list-available --id-name-only`, files sent with `--share`. Without the
// client no device is ever listed. Files are handed over one run of the client each, in turn on a
// thread of their own: starting a process costs this one a fork, tens of milliseconds on a busy
// machine, and a tray of thousands held the island for many seconds.
class KdeConnectShare final : public ShareService {
    Q_OBJECT
public:
    // The clients run on `queue`, or, without one, on a lasting queue of the program's.
    explicit KdeConnectShare(QString program, QThreadPool* queue = nullptr);

    QList<Device> devices() const override { return devices_; }
    void refresh() override;
    void send(const QString& device, const QList<QUrl>& files) override;

private:
    QString program_;
    QThreadPool* queue_;
    QList<Device> devices_;
    QPointer<QProcess> look_;
};
