#pragma once

#include "Platform/Installable.h"

#include <QObject>

// The machine waking from sleep, announced as it happens.
class SleepWatch : public QObject, public Installable<SleepWatch> {
    Q_OBJECT
public:
    using QObject::QObject;

Q_SIGNALS:
    void woke();

private:
    friend class Installable<SleepWatch>;
    static SleepWatch& system();
};
