#pragma once

#include "Platform/Installable.h"

#include <QObject>

// The desktop's screen lock, announced as it happens.
class ScreenLock : public QObject, public Installable<ScreenLock> {
    Q_OBJECT
public:
    using QObject::QObject;

Q_SIGNALS:
    void locked();
    void unlocked();

private:
    friend class Installable<ScreenLock>;
    static ScreenLock& system();
};
