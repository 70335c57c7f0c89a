#pragma once

// Whether the program currently behaves as a regular application (while the settings window is
// open) or as an accessory that only shows its islands and tray icon.
enum class ActivationPolicy { regular, accessory };

ActivationPolicy activationPolicy();
void setActivationPolicy(ActivationPolicy policy);
