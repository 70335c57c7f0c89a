#pragma once

#include "Platform/LoginItem.h"

// A login item that only remembers; `failing` makes every change fail.
class FakeLoginItem final : public LoginItem {
public:
    bool enabled() const override { return on; }
    bool setEnabled(bool value) override
    {
        ++calls;
        if (!failing)
            on = value;
        return !failing;
    }

    bool on = false;
    bool failing = false;
    int calls = 0;
};
