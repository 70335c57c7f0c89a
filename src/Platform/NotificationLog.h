#pragma once

#include <QObject>
#include <QStringList>

// Where the notifications delivered on this desktop are kept for the notification reader, and
// the recording that fills that place while the reader runs.
class NotificationLog : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Candidate database files, tried in this order.
    virtual QStringList paths() const = 0;
    virtual void setRecording(bool on) = 0;

    static NotificationLog& shared();
    // Installs `log` as the shared one; nullptr restores the system's.
    static void install(NotificationLog* log);
};
