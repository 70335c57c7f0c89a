#pragma once

#include <QObject>

// The desktop's screen lock, announced as it happens.
class ScreenLock : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    static ScreenLock& shared();
    // Installs `lock` as the shared one; nullptr restores the system's.
    static void install(ScreenLock* lock);

Q_SIGNALS:
    void locked();
    void unlocked();
};
