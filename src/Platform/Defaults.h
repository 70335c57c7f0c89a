#pragma once

#include <QJsonObject>
#include <QObject>
#include <QStringList>

#include <optional>

// The per-user defaults: a typed JSON object file written atomically on every change.
//
// Each entry is a one-member object naming its kind, so that kinds stay apart on disk:
//   {"look": {"int": 2}, "glassLevel": {"double": 0.65}, "style": {"string": "glass"},
//    "hotkeys": {"bool": true}, "widgets": {"strings": ["player"]}, "tasks": {"data": "W10="}}
// The typed readers coerce a value of another kind the way the settings model expects:
// numbers and booleans convert into each other, a numeric string reads as its number, a number
// reads as its text, and a string-array reader gives nothing for anything but strings.
// Entries this program does not understand are kept as they are.
class Defaults : public QObject {
    Q_OBJECT
public:
    static Defaults& shared();
    // The file lives at `path`; a file that is not valid JSON is moved aside to
    // `path + ".unreadable"` and reading starts empty.
    explicit Defaults(QString path, QObject* parent = nullptr);

    static QString standardPath();
    QString path() const { return path_; }

    bool has(const QString& key) const;
    bool boolValue(const QString& key) const;
    qint64 integer(const QString& key) const;
    double real(const QString& key) const;
    std::optional<QString> string(const QString& key) const;
    std::optional<QStringList> stringArray(const QString& key) const;
    std::optional<QByteArray> data(const QString& key) const;

    void setBool(const QString& key, bool value);
    void setInteger(const QString& key, qint64 value);
    void setDouble(const QString& key, double value);
    void setString(const QString& key, const QString& value);
    void setStringArray(const QString& key, const QStringList& value);
    void setData(const QString& key, const QByteArray& value);
    void remove(const QString& key);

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

    // False when the last write to disk failed; the values stay in memory.
    bool lastSaveSucceeded() const { return saved_; }

Q_SIGNALS:
    void changed(const QString& key);

private:
    void put(const QString& key, const char* kind, const QJsonValue& value);
    void load();
    void save();

    QString path_;
    QJsonObject entries_;
    int batchDepth_ = 0;
    bool dirty_ = false;
    bool saved_ = true;
};
