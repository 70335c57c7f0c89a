#pragma once

#include "Platform/DesktopEntry.h"
#include "Platform/Scheduler.h"

#include <QFileSystemWatcher>
#include <QList>
#include <QObject>
#include <QStringList>

// The launchable desktop entries under the applications folders, read on a worker (a folder of
// entries is hundreds of files) and read again once the folders have settled after a change: an
// application installed or removed while the program runs is seen. Main thread only.
class InstalledEntries final : public QObject {
    Q_OBJECT
public:
    // A package manager writes many files at once: one reading follows the last change by this.
    static constexpr double settle = 0.5;

    explicit InstalledEntries(QStringList folders, QObject* parent = nullptr);
    // The entries of the desktop's applications folders.
    static InstalledEntries& shared();

    // The entries of the last reading, the first folder winning for an id; empty until the first
    // reading is done.
    const QList<DesktopEntry>& list() const { return list_; }
    bool ready() const { return ready_; }

Q_SIGNALS:
    // A reading is done.
    void changed();

private:
    struct Reading {
        QList<DesktopEntry> entries;
        QStringList watched;
    };
    static Reading readFolders(const QStringList& folders);
    void read();
    void take(const Reading& reading);

    QStringList folders_;
    QList<DesktopEntry> list_;
    bool ready_ = false;
    bool reading_ = false;
    bool again_ = false;
    QFileSystemWatcher watch_;
    Scheduler::Handle settling_;
};
