#include "Services/Tasks.h"

#include "Motion/Motion.h"
#include "Motion/Transaction.h"
#include "Platform/Clock.h"
#include "Platform/Defaults.h"
#include "Services/TaskFile.h"

#include <QCoreApplication>
#include <QFileInfo>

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
};

Tasks::Tasks(Defaults& store, QObject* parent)
    : QObject(parent), store_(store), path_(QFileInfo(store.path()).absolutePath() + QStringLiteral("/tasks.json"))
{
    worker_.setMaxThreadCount(1);
    worker_.setObjectName(QStringLiteral("quillmere.tasks"));
    // A list the settings still hold is decoded on the worker too.
    const TaskFile::Entry entry{store_.has(QLatin1String(key)), store_.dataReading(QLatin1String(key))};
    worker_.start([this, entry, path = path_, now = Clock::now()] {
        Arrival arrival{TaskFile::read(path, entry, now)};
        asideDue_ = arrival.loaded.setAside;
        QMetaObject::invokeMethod(this, [this, arrival] { arrive(arrival); }, Qt::QueuedConnection);
    });
}

Tasks::~Tasks() { worker_.waitForDone(); }

void Tasks::arrive(const Arrival& arrival)
{
    const TaskFile::Loaded& loaded = arrival.loaded;
    fromSettings_ = loaded.fromSettings;
    settingsUnreadable_ = loaded.fromSettings && !loaded.items;
    stored_ = loaded.items.value_or(QList<Item>());
    storedBytes_ = loaded.items ? loaded.bytes : 2;
    if (loaded.staleEntry)
        store_.remove(QLatin1String(key));
    QList<Item> list = stored_;
    qint64 bytes = storedBytes_;
    bool changedEarly = false;
    for (const Change& change : std::as_const(early_))
        changedEarly = change(list, bytes) || changedEarly;
    early_.clear();
    const bool full = bytes > TaskFile::largestFile;
    if (full) {
        list = stored_;
        bytes = storedBytes_;
        changedEarly = false;
    }
    items_ = list;
    bytes_ = bytes;
    ready_ = true;
    Q_EMIT changed();
    if (full)
        Q_EMIT refused(Refusal::full);
    // A list stored as it is written is not written again.
    if (changedEarly || (loaded.items && loaded.rewrite))
        save();
}

void Tasks::setItems(const QList<Item>& items)
{
    apply([items](QList<Item>& list, qint64& bytes) {
        list = items;
        bytes = encode(items).size();
        return true;
    });
}

bool Tasks::apply(const Change& change)
{
    QList<Item> list = items_;
    qint64 bytes = bytes_;
    if (!change(list, bytes))
        return true;
    if (bytes > TaskFile::largestFile) {
        Q_EMIT refused(Refusal::full);
        return false;
    }
    if (!ready_)
        early_.append(change);
    items_ = std::move(list);
    bytes_ = bytes;
    Q_EMIT changed();
    if (ready_)
        save();
    return true;
}

bool Tasks::add(const QString& title, qint64 color, std::optional<QDateTime> due)
{
    const QString trimmed = title.trimmed();
    if (trimmed.isEmpty())
        return true;
    const Item item{QUuid::createUuid(), trimmed, false, color, Clock::now(), due};
    bool kept = false;
    withAnimation(Motion::soft, [&] {
        kept = apply([item](QList<Item>& list, qint64& bytes) {
            bytes = list.isEmpty() ? 2 + encodedSize(item) : bytes + encodedSize(item) + 1;
            list.prepend(item);
            return true;
        });
    });
    return kept;
}

void Tasks::toggle(const Item& item)
{
    withAnimation(Motion::soft, [&] {
        apply([id = item.id](QList<Item>& list, qint64& bytes) {
            for (Item& each : list) {
                if (each.id == id) {
                    each.done = !each.done;
                    // "true" is a character shorter than "false".
                    bytes += each.done ? -1 : 1;
                    return true;
                }
            }
            return false;
        });
    });
}

void Tasks::remove(const Item& item)
{
    withAnimation(Motion::soft, [&] {
        apply([id = item.id](QList<Item>& list, qint64& bytes) {
            list.removeIf([&](const Item& each) {
                if (each.id != id)
                    return false;
                bytes -= encodedSize(each) + 1;
                return true;
            });
            if (list.isEmpty())
                bytes = 2;
            return true;
        });
    });
}

void Tasks::save()
{
    const quint64 generation = ++asked_;
    newest_ = generation;
    // Encoded by the worker: a long list would hold the main thread for each tick.
    worker_.start([this, generation, list = items_, bytes = bytes_, path = path_] {
        if (newest_ != generation)
            return;
        if (asideDue_) {
            TaskFile::setAside(path);
            asideDue_ = false;
        }
        const bool succeeded = TaskFile::write(path, encode(list));
        QMetaObject::invokeMethod(
            this, [this, generation, succeeded, list, bytes] { written(generation, succeeded, list, bytes); },
            Qt::QueuedConnection);
    });
}

void Tasks::written(quint64 generation, bool succeeded, const QList<Item>& list, qint64 bytes)
{
    if (succeeded) {
        stored_ = list;
        storedBytes_ = bytes;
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
    items_ = stored_;
    bytes_ = storedBytes_;
    Q_EMIT changed();
    Q_EMIT refused(Refusal::unwritten);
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
