#include "Services/Tasks.h"

#include "Motion/Motion.h"
#include "Motion/Transaction.h"
#include "Platform/Clock.h"
#include "Platform/Defaults.h"
#include "Services/TaskFile.h"

#include <QCoreApplication>
#include <QSet>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

namespace {

// The moment the stored dates count from: 2001-01-01 00:00:00 UTC.
const QDateTime& epoch()
{
    static const QDateTime start(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    return start;
}

double secondsOf(const QDateTime& moment) { return epoch().msecsTo(moment) / 1000.0; }

QDateTime momentOf(double seconds) { return epoch().addMSecs(qint64(std::llround(seconds * 1000))); }

QByteArray number(double value) { return QByteArray::number(value, 'g', QLocale::FloatingPointShortest); }

// A JSON string literal, escaped as the JSON writer escapes.
QByteArray quoted(const QString& text)
{
    QByteArray out = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return out.mid(1, out.size() - 2);
}

// Absent and null both mean "use the default".
bool given(const QJsonObject& object, const char* key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    return !value.isUndefined() && !value.isNull();
}

std::optional<qint64> wholeNumber(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    // toInteger gives its default back for a fraction or a number out of range.
    const qint64 a = value.toInteger(0);
    const qint64 b = value.toInteger(1);
    if (a != b)
        return std::nullopt;
    return a;
}

std::optional<Tasks::Item> itemOf(const QJsonValue& element, const QDateTime& now)
{
    if (!element.isObject())
        return std::nullopt;
    const QJsonObject object = element.toObject();
    Tasks::Item item;
    if (!given(object, "title") || !object.value(QLatin1String("title")).isString())
        return std::nullopt;
    item.title = object.value(QLatin1String("title")).toString();
    if (given(object, "id")) {
        const QJsonValue id = object.value(QLatin1String("id"));
        // Only the plain 36-character form, as it is written.
        if (!id.isString() || id.toString().size() != 36)
            return std::nullopt;
        item.id = QUuid::fromString(id.toString());
        if (item.id.isNull() && id.toString() != QUuid().toString(QUuid::WithoutBraces))
            return std::nullopt;
    } else {
        item.id = QUuid::createUuid();
    }
    if (given(object, "done")) {
        const QJsonValue done = object.value(QLatin1String("done"));
        if (!done.isBool())
            return std::nullopt;
        item.done = done.toBool();
    }
    if (given(object, "color")) {
        const auto color = wholeNumber(object.value(QLatin1String("color")));
        if (!color)
            return std::nullopt;
        item.color = *color;
    }
    item.created = now;
    if (given(object, "created")) {
        const QJsonValue created = object.value(QLatin1String("created"));
        if (!created.isDouble())
            return std::nullopt;
        item.created = momentOf(created.toDouble());
    }
    if (given(object, "due")) {
        const QJsonValue due = object.value(QLatin1String("due"));
        if (!due.isDouble())
            return std::nullopt;
        item.due = momentOf(due.toDouble());
    }
    return item;
}

QByteArray encoded(const Tasks::Item& item)
{
    QByteArray out = "{\"id\":" + quoted(item.id.toString(QUuid::WithoutBraces).toUpper());
    out += ",\"title\":" + quoted(item.title);
    out += ",\"done\":" + QByteArray(item.done ? "true" : "false");
    out += ",\"color\":" + QByteArray::number(item.color);
    out += ",\"created\":" + number(secondsOf(item.created));
    if (item.due)
        out += ",\"due\":" + number(secondsOf(*item.due));
    return out + '}';
}

bool hasTwins(const QList<Tasks::Item>& items)
{
    QSet<QUuid> ids;
    ids.reserve(items.size());
    for (const Tasks::Item& item : items) {
        if (ids.contains(item.id))
            return true;
        ids.insert(item.id);
    }
    return false;
}

// A list with storage of its own: a change to it does not copy one it was shared with.
QList<Tasks::Item> ownCopy(const QList<Tasks::Item>& items) { return QList<Tasks::Item>(items.cbegin(), items.cend()); }

} // namespace

const std::array<QColor, 5> Tasks::colors = {
    QColor::fromRgbF(0.25f, 0.56f, 1.0f), QColor::fromRgbF(0.3f, 0.85f, 0.5f), QColor::fromRgbF(1.0f, 0.72f, 0.2f),
    QColor::fromRgbF(1.0f, 0.38f, 0.4f), QColor::fromRgbF(0.72f, 0.45f, 1.0f)};

QColor Tasks::color(qint64 index)
{
    const qint64 count = qint64(colors.size());
    return colors[size_t(((index % count) + count) % count)];
}

namespace {
Tasks* sharedTasks = nullptr;
} // namespace

Tasks& Tasks::shared()
{
    if (!sharedTasks)
        sharedTasks = new Tasks(Defaults::shared());
    return *sharedTasks;
}

Tasks* Tasks::made() { return sharedTasks; }

struct Tasks::Arrival {
    TaskFile::Loaded loaded;
    bool twins = false;
};

Tasks::Tasks(Defaults& store, QObject* parent)
    : QObject(parent), store_(store), path_(TaskFile::path(store.path()))
{
    worker_.setMaxThreadCount(1);
    worker_.setObjectName(QStringLiteral("quillmere.tasks"));
    // A list the settings still hold is decoded on the worker too.
    const TaskFile::Entry entry{store_.has(QLatin1String(key)), store_.dataReading(QLatin1String(key))};
    worker_.start([this, entry, path = path_, now = Clock::now()] {
        Arrival arrival{TaskFile::read(path, entry, now)};
        asideDue_ = arrival.loaded.setAside;
        if (arrival.loaded.items) {
            copy_ = ownCopy(*arrival.loaded.items);
            arrival.twins = hasTwins(copy_);
            // Room on top, made here: the first task added would otherwise move every task into a
            // larger block on the main thread.
            arrival.loaded.items->prepend(Item());
            arrival.loaded.items->removeFirst();
        }
        QMetaObject::invokeMethod(
            this, [this, arrival = std::move(arrival)]() mutable { arrive(std::move(arrival)); },
            Qt::QueuedConnection);
    });
}

Tasks::~Tasks() { worker_.waitForDone(); }

void Tasks::arrive(Arrival arrival)
{
    TaskFile::Loaded& loaded = arrival.loaded;
    fromSettings_ = loaded.fromSettings;
    settingsUnreadable_ = loaded.fromSettings && !loaded.items;
    if (loaded.staleEntry)
        store_.remove(QLatin1String(key));
    const bool read = loaded.items.has_value();
    bytes_ = read ? loaded.bytes : 2;
    // Moved, so that the list here is not shared with anything a change would copy it for.
    items_ = std::move(loaded.items).value_or(QList<Item>());
    twins_ = twins_ || arrival.twins;
    QList<Unstored> early;
    QList<Change> changes;
    for (const Early& each : std::as_const(early_)) {
        const qint64 before = bytes_;
        if (std::optional<Undo> undo = each.change(items_, bytes_))
            early.append({0, std::move(*undo), before, each.added});
        changes.append(each.change);
    }
    early_.clear();
    // Only changes made meanwhile are refused, and only for growing the list past its file: a list
    // read whole is kept however it is written.
    const bool full = !early.isEmpty() && bytes_ > TaskFile::largestFile && bytes_ > early.first().bytes;
    QStringList lost;
    if (full) {
        lost = takeBack(early);
        bytes_ = early.first().bytes;
        early.clear();
    }
    ready_ = true;
    Q_EMIT changed();
    if (full)
        Q_EMIT refused(Refusal::full, lost);
    if (!early.isEmpty()) {
        if (!store(changes, std::move(early)))
            Q_EMIT refused(Refusal::full, {});
    } else if (read && loaded.rewrite && bytes_ <= TaskFile::largestFile) {
        // A list stored as it is written is not written again, nor one that its file could not hold.
        save({});
    }
}

void Tasks::setItems(const QList<Item>& items)
{
    twins_ = twins_ || hasTwins(items);
    apply([items](QList<Item>& list, qint64& bytes) -> std::optional<Undo> {
        QList<Item> before = std::exchange(list, ownCopy(items));
        bytes = encode(list).size();
        return [before = std::move(before)](QList<Item>& back) { back = ownCopy(before); };
    });
}

bool Tasks::apply(const Change& change, const QString& added)
{
    // Made in place and taken back when it does not fit: copying a long list would hold the
    // main thread.
    const qint64 before = bytes_;
    std::optional<Undo> undo = change(items_, bytes_);
    if (!undo)
        return true;
    if (bytes_ > TaskFile::largestFile && bytes_ > before) {
        (*undo)(items_);
        bytes_ = before;
        Q_EMIT refused(Refusal::full, {});
        return false;
    }
    if (!ready_) {
        early_.append({change, added});
        Q_EMIT changed();
        return true;
    }
    const bool stored = store({change}, {{0, std::move(*undo), before, added}});
    Q_EMIT changed();
    if (!stored)
        Q_EMIT refused(Refusal::full, {});
    return true;
}

// Writes the list with the changes made, or, while it is still past what its file may hold (it
// was read so and has not shrunk enough yet), only makes them on the worker's list: false then.
bool Tasks::store(const QList<Change>& changes, QList<Unstored> done)
{
    const bool fits = bytes_ <= TaskFile::largestFile;
    save(changes, fits);
    // A change not written goes with the next write.
    for (Unstored& each : done) {
        each.generation = fits ? asked_ : asked_ + 1;
        unstored_.append(std::move(each));
    }
    return fits;
}

bool Tasks::add(const QString& title, qint64 color, std::optional<QDateTime> due)
{
    const QString trimmed = title.trimmed();
    if (trimmed.isEmpty())
        return true;
    const Item item{QUuid::createUuid(), trimmed, false, color, Clock::now(), due};
    bool kept = false;
    withAnimation(Motion::soft, [&] {
        kept = apply(
            [item](QList<Item>& list, qint64& bytes) -> std::optional<Undo> {
                bytes = list.isEmpty() ? 2 + encodedSize(item) : bytes + encodedSize(item) + 1;
                list.prepend(item);
                return [](QList<Item>& back) { back.removeFirst(); };
            },
            trimmed);
    });
    return kept;
}

void Tasks::toggle(const Item& item)
{
    withAnimation(Motion::soft, [&] {
        apply([id = item.id](QList<Item>& list, qint64& bytes) -> std::optional<Undo> {
            const auto found = std::find_if(list.cbegin(), list.cend(), [&](const Item& each) { return each.id == id; });
            if (found == list.cend())
                return std::nullopt;
            const qsizetype at = found - list.cbegin();
            Item& each = list[at];
            each.done = !each.done;
            // "true" is a character shorter than "false".
            bytes += each.done ? -1 : 1;
            return [at](QList<Item>& back) { back[at].done = !back[at].done; };
        });
    });
}

void Tasks::remove(const Item& item)
{
    withAnimation(Motion::soft, [&] {
        apply([id = item.id](QList<Item>& list, qint64& bytes) -> std::optional<Undo> {
            // Each task taken out with its place, to put back in the same order.
            QList<std::pair<qsizetype, Item>> taken;
            for (qsizetype at = 0; at < list.size(); ++at)
                if (list.at(at).id == id)
                    taken.append({at, list.at(at)});
            for (auto each = taken.crbegin(); each != taken.crend(); ++each) {
                bytes -= encodedSize(each->second) + 1;
                list.removeAt(each->first);
            }
            if (list.isEmpty())
                bytes = 2;
            return [taken](QList<Item>& back) {
                for (const auto& [at, each] : taken)
                    back.insert(at, each);
            };
        });
    });
}

void Tasks::save(const QList<Change>& changes, bool write)
{
    const quint64 generation = write ? ++asked_ : 0;
    if (write)
        newest_ = generation;
    // The worker makes the changes again on its own list and encodes it: sharing this one would
    // copy it at the next change, and encoding a long list would hold the main thread.
    worker_.start([this, generation, changes, path = path_] {
        qint64 bytes = 0;
        for (const Change& change : changes)
            change(copy_, bytes);
        if (generation == 0 || newest_ != generation)
            return;
        if (asideDue_) {
            TaskFile::setAside(path);
            asideDue_ = false;
        }
        const bool succeeded = TaskFile::write(path, encode(copy_));
        QMetaObject::invokeMethod(
            this, [this, generation, succeeded] { written(generation, succeeded); }, Qt::QueuedConnection);
    });
}

void Tasks::written(quint64 generation, bool succeeded)
{
    if (succeeded) {
        unstored_.removeIf([&](const Unstored& done) { return done.generation <= generation; });
        if (fromSettings_) {
            // The file holds the list now; a list the settings held that did not read is kept.
            Defaults::Batch batch(store_);
            if (settingsUnreadable_) {
                QString aside = QLatin1String(unreadableKey);
                for (int n = 1; store_.has(aside); ++n)
                    aside = QLatin1String(unreadableKey) + QLatin1Char('.') + QString::number(n);
                store_.copy(QLatin1String(key), aside);
            }
            store_.remove(QLatin1String(key));
            fromSettings_ = false;
        }
        return;
    }
    // A newer write carries this change too.
    if (generation != asked_)
        return;
    // Taken back newest first, here and on the worker's list, which made the same changes.
    QList<Undo> undos;
    undos.reserve(unstored_.size());
    for (auto done = unstored_.crbegin(); done != unstored_.crend(); ++done)
        undos.append(done->undo);
    const QStringList lost = takeBack(unstored_);
    if (!unstored_.isEmpty())
        bytes_ = unstored_.first().bytes;
    unstored_.clear();
    worker_.start([this, undos] {
        for (const Undo& undo : undos)
            undo(copy_);
    });
    Q_EMIT changed();
    Q_EMIT refused(Refusal::unwritten, lost);
}

QStringList Tasks::takeBack(const QList<Unstored>& changes)
{
    QStringList added;
    for (auto done = changes.crbegin(); done != changes.crend(); ++done) {
        done->undo(items_);
        if (!done->added.isEmpty())
            added.prepend(done->added);
    }
    return added;
}

void Tasks::waitForSaves()
{
    worker_.waitForDone();
    // The list that arrived, or a write's outcome, may start one more write.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    worker_.waitForDone();
}

QByteArray Tasks::encode(const QList<Item>& items)
{
    QByteArray out = "[";
    for (const Item& item : items) {
        if (out.size() > 1)
            out += ',';
        out += encoded(item);
    }
    return out + ']';
}

qint64 Tasks::encodedSize(const Item& item) { return encoded(item).size(); }

std::optional<QList<Tasks::Item>> Tasks::decode(const QByteArray& data, const QDateTime& now)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    QList<Item> items;
    for (const QJsonValue& element : document.array()) {
        auto item = itemOf(element, now);
        if (!item)
            return std::nullopt;
        items.append(*item);
    }
    return items;
}
