#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QSocketNotifier;

// Reports changes to the direct entries of one folder, as the kernel (inotify) tells them: an
// entry came, went or was renamed, and which came by a move from elsewhere (whole, as a finished
// download renamed into place) and which a writer closed (its writing is over). Names are the
// bytes the system gives.
class FolderWatch : public QObject {
    Q_OBJECT
public:
    explicit FolderWatch(QObject* parent = nullptr);
    ~FolderWatch() override;

    // Watches `folder` in place of the one watched before; false when it cannot be watched.
    bool watch(const QString& folder);
    // The folder watched; empty once it was removed or renamed away, or when none is.
    const QString& folder() const { return folder_; }
    // Reads and announces at once the reports the kernel holds, which would otherwise wait for
    // the event loop's next turn.
    void takeReports();

Q_SIGNALS:
    // Entries came, went or were renamed; or the folder went, or reports were lost.
    void changed();
    // An entry was made here (true) or moved in from elsewhere (false).
    void came(const QByteArray& name, bool made);
    void went(const QByteArray& name);
    // A writer closed the entry.
    void written(const QByteArray& name);

private:
    void stop();

    int notices_ = -1;
    int watch_ = -1;
    // Counts the stops, which end the reading of a watch's reports.
    quint64 stops_ = 0;
    QString folder_;
    QSocketNotifier* notifier_ = nullptr;
};
