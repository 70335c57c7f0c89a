#pragma once

#include <QString>

#include <memory>
#include <optional>

// Runs the short player scripts of the side channel: the poll block, the commands and the two
// cover questions, each for one player's identifier. Nothing comes back for a script it does
// not know (it does not compile) or one that fails; otherwise its text result, empty for a
// command; the raw cover data comes back in Base64. May block: never called on the main thread.
class ScriptHost {
public:
    virtual ~ScriptHost() = default;

    virtual std::optional<QString> ask(const QString& source) = 0;

    // The host in use, which a test replaces while it runs. A call keeps its own share of it, so
    // a host replaced or let go while a player keeps a call waiting ends when that call does.
    // Main thread only, as is install().
    static std::shared_ptr<ScriptHost> shared();
    // Installs `host` as the shared one; null restores the system's.
    static void install(std::shared_ptr<ScriptHost> host);

private:
    static ScriptHost& system();
};
