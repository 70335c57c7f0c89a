#pragma once

#include "Platform/WriteBehind.h"

#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QStringList>

#include <functional>
#include <optional>

// The per-user defaults: a JSON object file of plain values, written atomically on every change
// (never replaced by a file not wholly written) and readable by its owner only. The values
// change at once; the file is written behind them, on a worker ("quillmere.defaults").
//
//   {"look": 2, "glassLevel": 0.65, "style": "glass", "hotkeys": true,
//    "widgets": ["player", "pulse"], "tasks": {"data": "W10="}}
//
// People edit this file by hand, so the file names no kinds: the reader asks for the kind it
// wants. Numbers and booleans read as each other, and a string that spells a number or a yes/no
// reads as one; any other value of the wrong kind reads as nothing, so that one bad entry
// leaves the others alone. Binary data is the only object, `{"data": "<base64>"}`. Files written
// before by this program tag every entry with its kind (`{"look": {"int": 2}}`); they load as
// the same plain values and are written plain from the next change on. Entries this program
// does not understand are kept as they are.
class Defaults : public QObject {
    Q_OBJECT
public:
    enum class Kind { boolean, integer, real, string, strings, data };

    static Defaults& shared();
    // The file lives at `path`; a file that is not valid JSON, is no regular file (a pipe, a
    // device) or is larger than `largestFile` is moved aside to `path + ".unreadable"` and
    // reading starts empty. Earlier copies are kept as `.unreadable.1` (the one before) up to
    // `.unreadable.4`; older ones are dropped.
    static constexpr int keptAside = 5;
    static constexpr qint64 largestFile = 4 * 1024 * 1024;
    explicit Defaults(QString path, QObject* parent = nullptr);

    static QString standardPath();
    QString path() const { return path_; }

    // Whether any entry is stored under `key`, readable or not.
    bool has(const QString& key) const;
    // Whether the entry under `key` reads as `kind`.
    bool holds(const QString& key, Kind kind) const;
    // The typed readers give false and 0 for an absent or unreadable entry.
    bool boolValue(const QString& key) const;
    qint64 integer(const QString& key) const;
    double real(const QString& key) const;
    std::optional<QString> string(const QString& key) const;
    std::optional<QStringList> stringArray(const QString& key) const;
    std::optional<QByteArray> data(const QString& key) const;
    // Reads the entry under `key` as `data` does, when called: on any thread, so that a large
    // entry is decoded off the caller's.
    using Reading = std::function<std::optional<QByteArray>()>;
    Reading dataReading(const QString& key) const;

    void setBool(const QString& key, bool value);
    void setInteger(const QString& key, qint64 value);
    void setDouble(const QString& key, double value);
    void setString(const QString& key, const QString& value);
    void setStringArray(const QString& key, const QStringList& value);
    // Binary values are turned into base64 by the writer, on its worker, so that a large one
    // costs the caller nothing. `make` gives the bytes there (and for `data`); it may run on any
    // thread and more than once, so it works on a copy of what it needs.
    using Making = std::function<QByteArray()>;
    void setData(const QString& key, const QByteArray& value);
    void setData(const QString& key, Making make);
    void remove(const QString& key);
    // Stores the entry under `from`, whatever it holds, under `to` as well.
    void copy(const QString& from, const QString& to);

    // Holds writes back while alive and writes once at the end, for changes made in one go.
    class Batch {
    public:
        explicit Batch(Defaults& defaults) : defaults_(defaults) { ++defaults_.batchDepth_; }
        ~Batch()
        {
            if (--defaults_.batchDepth_ == 0 && defaults_.dirty_)
                defaults_.save();
        }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        Defaults& defaults_;
    };

    // Waits until every change made so far is on disk, trying once more a write that failed:
    // for the program's end.
    void waitForSaves();
    // False when the last write to disk failed (a full disk), or the entries would make a file
    // larger than `largestFile`; the file keeps its old content, the values stay in memory, and
    // the write is tried again with the next change or after a growing pause. It waits for the
    // writes under way.
    bool lastSaveSucceeded();

Q_SIGNALS:
    void changed(const QString& key);

private:
    void put(const QString& key, const QJsonValue& value);
    void changedEntry(const QString& key);
    void load();
    void setAside();
    void save();
    static bool write(const QString& path, QJsonObject entries, const QHash<QString, Making>& made);

    QString path_;
    QJsonObject entries_;
    // The binary values set since loading, by key; a key is in one of the two, never both.
    QHash<QString, Making> made_;
    int batchDepth_ = 0;
    bool dirty_ = false;
    // Last, so that its writes are done before the rest goes.
    WriteBehind writes_{QStringLiteral("quillmere.defaults")};
};
