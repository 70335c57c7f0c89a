#pragma once

#include "Model/Config.h"
#include "Platform/Defaults.h"
#include "fakes/FakeLoginItem.h"

#include <QTemporaryDir>

// Settings of a test's own, stored in a temporary folder that goes with it.
struct TempConfig {
    QTemporaryDir dir;
    Defaults store{dir.filePath("defaults.json")};
    FakeLoginItem login;
    Config config{store, login};
};
