#pragma once

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QUuid>

#include <array>
#include <optional>

class Defaults;

// The user's to-do list behind the Home row's tasks widget: the one owner of the list, which it
// keeps newest first and stores in full under "tasks" after every change.
class Tasks final : public QObject {
    Q_OBJECT
public:
    struct Item {
        QUuid id;
        QString title;
        bool done = false;
        qint64 color = 0;
        QDateTime created;
        std::optional<QDateTime> due;
        bool operator==(const Item&) const = default;
    };

    static const std::array<QColor, 5> colors;
    // The table's colour for any stored index, negative ones included (they count back from
    // the end, as -1 is 4).
    static QColor color(qint64 index);

    static Tasks& shared();
    // Loads the list stored in `store`.
    explicit Tasks(Defaults& store, QObject* parent = nullptr);

    const QList<Item>& items() const { return items_; }
    // Replaces the whole list and stores it; clearing it is setItems({}).
    void setItems(const QList<Item>& items);

    // Puts a new task on top; a title that is blank once trimmed adds nothing.
    void add(const QString& title, qint64 color, std::optional<QDateTime> due);
    void toggle(const Item& item);
    void remove(const Item& item);

    // The stored form: UTF-8 JSON, an array of objects with keys in a fixed order, dates as
    // seconds since 2001-01-01 UTC. Reading gives nothing when any item does not decode;
    // missing ids and creation moments are filled in with new ones and `now`.
    static QByteArray encode(const QList<Item>& items);
    static std::optional<QList<Item>> decode(const QByteArray& data, const QDateTime& now);

    static constexpr const char* key = "tasks";
    static constexpr const char* unreadableKey = "tasks.unreadable";

Q_SIGNALS:
    void changed();

private:
    void save();

    Defaults& store_;
    QList<Item> items_;
    // A stored list that could not be read waits to be set aside before it is overwritten.
    bool unreadable_ = false;
};
