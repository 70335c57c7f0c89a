#pragma once

#include "Platform/PlayerScript.h"
#include "Platform/ScriptHost.h"

#include <QMap>
#include <QMutex>
#include <QSemaphore>
#include <QStringList>

#include <memory>

// A script host with canned answers per player and script kind. It is asked on the side
// channel's worker threads, so it locks. A script with no canned answer fails; one that is no
// script at all does not compile (nothing either).
class FakeScriptHost final : public ScriptHost {
public:
    std::optional<QString> ask(const QString& source) override
    {
        const auto script = PlayerScript::parse(source);
        {
            QMutexLocker lock(&mutex_);
            asked_ << source;
        }
        if (script && held(script->kind)) {
            waiting_.release();
            gate_.tryAcquire(1, heldAtMost);
            waiting_.acquire();
        }
        QMutexLocker lock(&mutex_);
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
    // Scripts of `kind` wait until release(), as a slow player or download would; at most
    // `heldAtMost` ms, so that a test whose release never comes fails instead of hanging.
    void hold(PlayerScript::Kind kind)
    {
        QMutexLocker lock(&mutex_);
        held_ = kind;
    }
    void release() { gate_.release(1000); }
    // How many scripts wait for release().
    int waiting() const { return waiting_.available(); }

    // Every script asked, those still waiting included.
    QStringList asked() const
    {
        QMutexLocker lock(&mutex_);
        return asked_;
    }

    static constexpr int heldAtMost = 15000;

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
    QSemaphore waiting_;
};

// A FakeScriptHost installed as the shared host while this lives. The side channel's calls keep
// their own shares, so one still under way outlives it.
struct InstalledScriptHost {
    InstalledScriptHost() { ScriptHost::install(host); }
    ~InstalledScriptHost() { ScriptHost::install(nullptr); }
    InstalledScriptHost(const InstalledScriptHost&) = delete;
    InstalledScriptHost& operator=(const InstalledScriptHost&) = delete;

    const std::shared_ptr<FakeScriptHost> host = std::make_shared<FakeScriptHost>();
};
