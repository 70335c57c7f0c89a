#pragma once

#include "Settings/Controls/SettingsRow.h"

#include <functional>

class PillSwitch;

// A row whose control is the pill switch, bound two ways: a flip calls `set`, and `refresh()`
// reads `get` again (a page calls it when the setting changes elsewhere).
class SwitchRow final : public SettingsRow {
    Q_OBJECT
public:
    SwitchRow(const QString& title, const QString& note, bool last, std::function<bool()> get,
        std::function<void(bool)> set, QWidget* parent = nullptr);

    PillSwitch* pill() const { return pill_; }
    void refresh();

private:
    PillSwitch* pill_;
    std::function<bool()> get_;
};
