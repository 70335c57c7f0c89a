#pragma once

#include "Settings/Window/SettingsRoot.h"

#include <QPointer>
#include <QWidget>

// The settings window: built on the first show() and kept for the life of the process; closing
// only hides it.
class SettingsWindow : public QObject {
    Q_OBJECT
public:
    static SettingsWindow& shared();

    void show();
    QWidget* window() const { return window_; }
    SettingsRoot* root() const { return root_; }

    static constexpr QSize initialSize{940, 640};
    static constexpr QSize minimumSize{820, 520};

Q_SIGNALS:
    // The window was shown or closed; while it shows, the program behaves as a regular
    // application.
    void visibleChanged(bool visible);

private:
    void build();

    QPointer<QWidget> window_;
    QPointer<SettingsRoot> root_;
};
