#pragma once

#include "Platform/Pasteboard.h"

#include <atomic>
#include <mutex>

// A clipboard the test fills: `put` stands for a copy in another program (the counter moves and
// the change is told), the write calls record what the program wrote back (neither happens).
// A reading, on the service's worker, gets what was put last.
class FakePasteboard final : public Pasteboard {
public:
    FakePasteboard() { install(this); }
    ~FakePasteboard() override { install(nullptr); }

    using Content = Pasteboard::Content;

    void put(const Content& content, const QString& app = {})
    {
        set(content);
        from = app;
        ++count;
        if (onChange)
            onChange();
    }
    void putText(const QString& text, const QString& app = {}) { put({{"text/plain"}, {}, text, {}, {}}, app); }

    quint64 changeCount() const override { return count; }
    QString owner() const override { return from; }
    Content read(const Reading& reading) override
    {
        const std::lock_guard lock(mutex_);
        ++readings;
        lastSelection = reading.selection;
        lastFetch = reading.fetch;
        times_.append(reading.time);
        return current;
    }

    void writeText(const QString& text) override
    {
        set({{"text/plain"}, {}, text, {}, {}});
        ++writes;
    }
    void writeFiles(const QList<QUrl>& files) override
    {
        set({{"text/uri-list"}, files, {}, {}, {}});
        ++writes;
    }
    void writeImage(const QByteArray& encoded, const QString& type) override
    {
        set({{type}, {}, {}, encoded, type});
        ++writes;
    }
    void clear() override { set({}); }

    Content current;
    QString from;
    quint64 count = 0;
    int writes = 0;
    std::atomic<int> readings = 0;
    // What the latest reading asked for.
    std::atomic<Selection> lastSelection = Selection::clipboard;
    std::atomic<Fetch> lastFetch = Fetch::first;
    // The times the readings were stamped with, in order.
    QList<quint32> times() const
    {
        const std::lock_guard lock(mutex_);
        return times_;
    }

private:
    void set(const Content& content)
    {
        const std::lock_guard lock(mutex_);
        current = content;
    }
    mutable std::mutex mutex_;
    QList<quint32> times_;
};
