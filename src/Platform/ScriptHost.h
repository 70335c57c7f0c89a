#pragma once

#include "Platform/Installable.h"

#include <QString>

#include <optional>

// Runs the short player scripts of the side channel: the poll block, the commands and the two
// cover questions, each for one player's identifier. Nothing comes back for a script it does
// not know (it does not compile) or one that fails; otherwise its text result, empty for a
// command; the raw cover data comes back in Base64. May block: never called on the main thread.
class ScriptHost : public Installable<ScriptHost> {
public:
    virtual ~ScriptHost() = default;

    virtual std::optional<QString> ask(const QString& source) = 0;

private:
    friend class Installable<ScriptHost>;
    static ScriptHost& system();
};
