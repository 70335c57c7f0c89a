#pragma once

#include "Platform/Installable.h"

#include <QObject>
#include <QStringList>

// Where the notifications delivered on this desktop are kept for the notification reader, and
// the recording that fills that place while the reader runs.
class NotificationLog : public QObject, public Installable<NotificationLog> {
    Q_OBJECT
public:
    using QObject::QObject;

    // Candidate database files, tried in this order.
    virtual QStringList paths() const = 0;
    virtual void setRecording(bool on) = 0;

Q_SIGNALS:
    // The place may hold notifications it did not hold before: the recording made it or wrote
    // to it, or another program changed it. Nothing else tells the reader to look again.
    void changed();

private:
    friend class Installable<NotificationLog>;
    static NotificationLog& system();
};
