#pragma once

#include "Settings/Window/SettingsPage.h"

class QWidget;

// The content of each page below its header, built only for the page shown.
namespace PageViews {

QWidget* make(SettingsPage page, QWidget* parent);

}
