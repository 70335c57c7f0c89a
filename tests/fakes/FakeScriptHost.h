#pragma once

#include "Platform/PlayerScript.h"
#include "Platform/ScriptHost.h"

#include <QMap>
#include <QMutex>
#include <QSemaphore>
#include <QStringList>

// A script host with canned answers per player and script kind, installed as the shared one
// while it lives. It is asked on the side channel's worker threads, so it locks. A script with
// no canned answer fails; one that is no script at all does not compile (nothing either).
class FakeScriptHost final : public ScriptHost {
public:
    FakeScriptHost() { ScriptHost::install(this); }
    ~FakeScriptHost() override { ScriptHost::install(nullptr); }

    std::optional<QString> ask(const QString& source) override
    {
        const auto script = PlayerScript::parse(source);
        if (script && held(script->kind))
            gate_.acquire();
        QMutexLocker lock(&mutex_);
        asked_ << source;
        if (!script)
            return std::nullopt;
        const auto found = answers_.constFind({script->app, int(script->kind)});
        if (found == answers_.constEnd())
            return std::nullopt;
        return *found;
    }

    void answer(const QString& app, PlayerScript::Kind kind, const QString& text)
    {
        QMutexLocker lock(&mutex_);
        answers_.insert({app, int(kind)}, text);
    }
    void forget(const QString& app, PlayerScript::Kind kind)
    {
        QMutexLocker lock(&mutex_);
        answers_.remove({app, int(kind)});
    }
    // Scripts of `kind` wait until release(), as a slow player or download would.
    void hold(PlayerScript::Kind kind)
    {
        QMutexLocker lock(&mutex_);
        held_ = kind;
    }
    void release() { gate_.release(1000); }

    QStringList asked() const
    {
        QMutexLocker lock(&mutex_);
        return asked_;
    }

private:
    bool held(PlayerScript::Kind kind) const
    {
        QMutexLocker lock(&mutex_);
        return held_ == kind;
    }

    mutable QMutex mutex_;
    QMap<std::pair<QString, int>, QString> answers_;
    QStringList asked_;
    std::optional<PlayerScript::Kind> held_;
    QSemaphore gate_;
};
