/*
 * Ties a PillSwitch to a getter and a setter.
 */
#include "Settings/Controls/SwitchRow.h"

#include "Settings/Controls/PillSwitch.h"

// The base is built before get_, so get() is called before it is moved from.
SwitchRow::SwitchRow(const QString& title, const QString& note, bool last, std::function<bool()> get,
    std::function<void(bool)> set, QWidget* parent)
    : SettingsRow(title, note, last, new PillSwitch(get()), parent), get_(std::move(get))
{
    pill_ = static_cast<PillSwitch*>(control());
    connect(pill_, &PillSwitch::toggled, this, [set = std::move(set)](bool on) { set(on); });
}

void SwitchRow::refresh() { pill_->setOn(get_()); }
