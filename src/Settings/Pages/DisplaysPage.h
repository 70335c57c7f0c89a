#pragma once

#include "Settings/Pages/PageColumn.h"

class ScreenInfo;
class QAbstractButton;
class SettingsRow;
class QHBoxLayout;

// Which screens show an island, and the marker on screens without a notch.
class DisplaysPage final : public PageColumn {
    Q_OBJECT
public:
    DisplaysPage(Config& config, ScreenInfo& screens, QWidget* parent = nullptr);

    // "Turned on: 1 of 2": the attached screens that show an island, of all attached.
    static QString summary(const QStringList& attached, const QSet<QString>& hidden);

private:
    void showScreens();

    ScreenInfo& screens_;
    QAbstractButton* all_;
    SettingsRow* summary_;
    QWidget* cards_;
    QHBoxLayout* cardRow_;
};
