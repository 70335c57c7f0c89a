#pragma once

#include "Platform/Pasteboard.h"

// A clipboard the test fills: `put` stands for a copy in another program (the counter moves and
// the change is told), the write calls record what the program wrote back (neither happens).
class FakePasteboard final : public Pasteboard {
public:
    FakePasteboard() { install(this); }
    ~FakePasteboard() override { install(nullptr); }

    struct Content {
        QStringList types;
        QList<QUrl> files;
        std::optional<QString> text;
        QByteArray image;
    };

    void put(const Content& content, const QString& app = {})
    {
        current = content;
        from = app;
        ++count;
        if (onChange)
            onChange();
    }
    void putText(const QString& text, const QString& app = {}) { put({{"text/plain"}, {}, text, {}}, app); }

    quint64 changeCount() const override { return count; }
    QString owner() const override { return from; }
    QStringList types() const override { return current.types; }
    QList<QUrl> files() const override { return current.files; }
    std::optional<QString> text() const override { return current.text; }
    QByteArray image() const override { return current.image; }

    void writeText(const QString& text) override
    {
        current = {{"text/plain"}, {}, text, {}};
        ++writes;
    }
    void writeFiles(const QList<QUrl>& files) override
    {
        current = {{"text/uri-list"}, files, {}, {}};
        ++writes;
    }
    void writeImage(const QByteArray& encoded) override
    {
        current = {{"image/png"}, {}, {}, encoded};
        ++writes;
    }
    void clear() override { current = {}; }

    Content current;
    QString from;
    quint64 count = 0;
    int writes = 0;
};
