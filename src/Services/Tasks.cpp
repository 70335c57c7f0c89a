#include "Services/Tasks.h"

#include "Motion/Motion.h"
#include "Motion/Transaction.h"
#include "Platform/Clock.h"
#include "Platform/Defaults.h"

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

} // namespace

const std::array<QColor, 5> Tasks::colors = {
    QColor::fromRgbF(0.25f, 0.56f, 1.0f), QColor::fromRgbF(0.3f, 0.85f, 0.5f), QColor::fromRgbF(1.0f, 0.72f, 0.2f),
    QColor::fromRgbF(1.0f, 0.38f, 0.4f), QColor::fromRgbF(0.72f, 0.45f, 1.0f)};

QColor Tasks::color(qint64 index)
{
    const qint64 count = qint64(colors.size());
    return colors[size_t(((index % count) + count) % count)];
}

Tasks& Tasks::shared()
{
    static Tasks* instance = new Tasks(Defaults::shared());
    return *instance;
}

Tasks::Tasks(Defaults& store, QObject* parent) : QObject(parent), store_(store)
{
    if (!store_.has(QLatin1String(key)))
        return;
    const std::optional<QByteArray> data = store_.data(QLatin1String(key));
    const auto loaded = data ? decode(*data, Clock::now()) : std::nullopt;
    if (!loaded) {
        unreadable_ = true;
        return;
    }
    setItems(*loaded);
}

void Tasks::setItems(const QList<Item>& items)
{
    items_ = items;
    Q_EMIT changed();
    save();
}

void Tasks::add(const QString& title, qint64 color, std::optional<QDateTime> due)
{
    const QString trimmed = title.trimmed();
    if (trimmed.isEmpty())
        return;
    Item item{QUuid::createUuid(), trimmed, false, color, Clock::now(), due};
    QList<Item> list = items_;
    list.prepend(item);
    withAnimation(Motion::soft, [&] { setItems(list); });
}

void Tasks::toggle(const Item& item)
{
    QList<Item> list = items_;
    for (Item& each : list) {
        if (each.id == item.id) {
            each.done = !each.done;
            withAnimation(Motion::soft, [&] { setItems(list); });
            return;
        }
    }
}

void Tasks::remove(const Item& item)
{
    QList<Item> list = items_;
    list.removeIf([&](const Item& each) { return each.id == item.id; });
    withAnimation(Motion::soft, [&] { setItems(list); });
}

void Tasks::save()
{
    Defaults::Batch batch(store_);
    if (unreadable_) {
        // The list we could not read is the user's: it moves aside instead of being lost.
        QString aside = QLatin1String(unreadableKey);
        for (int n = 1; store_.has(aside); ++n)
            aside = QLatin1String(unreadableKey) + QLatin1Char('.') + QString::number(n);
        store_.copy(QLatin1String(key), aside);
        unreadable_ = false;
    }
    // Encoded by the writer: a long list would hold the main thread for each tick.
    store_.setData(QLatin1String(key), [items = items_] { return encode(items); });
}

QByteArray Tasks::encode(const QList<Item>& items)
{
    QByteArray out = "[";
    for (const Item& item : items) {
        if (out.size() > 1)
            out += ',';
        out += "{\"id\":" + quoted(item.id.toString(QUuid::WithoutBraces).toUpper());
        out += ",\"title\":" + quoted(item.title);
        out += ",\"done\":" + QByteArray(item.done ? "true" : "false");
        out += ",\"color\":" + QByteArray::number(item.color);
        out += ",\"created\":" + number(secondsOf(item.created));
        if (item.due)
            out += ",\"due\":" + number(secondsOf(*item.due));
        out += '}';
    }
    return out + ']';
}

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
