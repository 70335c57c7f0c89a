#pragma once

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QThreadPool>
#include <QUuid>

#include <array>
#include <atomic>
#include <functional>
#include <optional>

class Defaults;

// The user's to-do list behind the Home row's tasks widget: the one owner of the list, which it
// keeps newest first and stores in full in a file of its own beside the settings after every
// change. The file is read, and written, on a worker: the list arrives after the constructor,
// and a change made before it is kept and made again on the list that arrives. A change that
// cannot be stored (the list would outgrow its file, or the disk refuses it) does not stay: the
// list goes back to what is stored and `refused` says so.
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
    // The shared list if it has been made, for the program's end.
    static Tasks* made();
    // Reads the list from tasks.json beside `store`'s file, or, before that file exists, from
    // `store` itself.
    explicit Tasks(Defaults& store, QObject* parent = nullptr);
    ~Tasks() override;

    // Whether the stored list has arrived.
    bool ready() const { return ready_; }
    const QList<Item>& items() const { return items_; }
    // Whether two tasks may share an id: a list read or set whole can hold such, a task added
    // never makes one.
    bool twins() const { return twins_; }
    QString path() const { return path_; }
    // Replaces the whole list and stores it; clearing it is setItems({}).
    void setItems(const QList<Item>& items);

    // Puts a new task on top; a title that is blank once trimmed adds nothing. False when the
    // task was refused.
    bool add(const QString& title, qint64 color, std::optional<QDateTime> due);
    void toggle(const Item& item);
    void remove(const Item& item);

    // The stored form: UTF-8 JSON, an array of objects with keys in a fixed order, dates as
    // seconds since 2001-01-01 UTC. Reading gives nothing when any item does not decode;
    // missing ids and creation moments are filled in with new ones and `now`.
    static QByteArray encode(const QList<Item>& items);
    static std::optional<QList<Item>> decode(const QByteArray& data, const QDateTime& now);
    // The size of the item's object in the stored form.
    static qint64 encodedSize(const Item& item);

    // Waits until the changes made so far are on disk: for the program's end.
    void waitForSaves();

    static constexpr const char* key = "tasks";
    static constexpr const char* unreadableKey = "tasks.unreadable";

    enum class Refusal {
        full,      // the list would outgrow its file
        unwritten, // the disk refused it
    };
    Q_ENUM(Refusal)

Q_SIGNALS:
    void changed();
    // `added` holds the titles of the tasks whose adding was taken back, oldest first.
    void refused(Tasks::Refusal why, const QStringList& added);

private:
    struct Arrival;
    // Takes a change back from the list it was made on.
    using Undo = std::function<void(QList<Item>& list)>;
    // A change of the list, which also keeps the list's stored size: it gives what takes it back,
    // or nothing when it changed nothing. It is made here and again on the worker's copy.
    using Change = std::function<std::optional<Undo>(QList<Item>& list, qint64& bytes)>;
    // A change not yet known to be stored, with the stored size before it and the title of the
    // task it added (empty for other changes).
    struct Unstored {
        quint64 generation = 0;
        Undo undo;
        qint64 bytes = 2;
        QString added;
    };
    // A change made before the list arrived.
    struct Early {
        Change change;
        QString added;
    };
    bool apply(const Change& change, const QString& added = {});
    void arrive(Arrival arrival);
    bool store(const QList<Change>& changes, QList<Unstored> done);
    // Takes the changes back from the list here, newest first; the titles of the tasks they added.
    QStringList takeBack(const QList<Unstored>& changes);
    void save(const QList<Change>& changes, bool write = true);
    void written(quint64 generation, bool succeeded);

    Defaults& store_;
    QString path_;
    QList<Item> items_;
    qint64 bytes_ = 2;
    bool ready_ = false;
    bool twins_ = false;
    // The changes made before the list arrived.
    QList<Early> early_;
    // The changes since what the file holds (or, before it is first written, the settings),
    // oldest first: going back to it takes them back, and copies nothing.
    QList<Unstored> unstored_;
    // The list was read from the settings: they keep it (set aside when it did not read) until
    // the file holds the list.
    bool fromSettings_ = false;
    bool settingsUnreadable_ = false;
    quint64 asked_ = 0;
    // The newest write asked for; the worker skips a write a newer one follows.
    std::atomic<quint64> newest_ = 0;
    // Only on the worker: the unreadable file goes aside before the first write.
    bool asideDue_ = false;
    // Only on the worker: a list of its own that the changes are made on again and that is
    // written, so that neither side's change copies the other's list.
    QList<Item> copy_;
    // Last, so that the writes are done before the rest goes.
    QThreadPool worker_;
};
