/*
 * Keeps the settings in memory and mirrors them to a JSON file. A setter changes entries_ or made_
 * at once, then changedEntry() starts a save or, inside a Batch, only marks dirty_. save() hands
 * copies of both maps to the writer, which merges them into one object. Readers convert the raw
 * JSON value when asked, so an entry of an unexpected kind stays in the file unharmed.
 */
#include "Platform/Defaults.h"

#include "Platform/RegularFile.h"
#include "Platform/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QVariant>

#include <cmath>
#include <limits>

namespace {

std::optional<double> numberOf(const QJsonValue& value)
{
    if (value.isDouble())
        return value.toDouble();
    if (value.isBool())
        return value.toBool() ? 1.0 : 0.0;
    if (value.isString()) {
        bool ok = false;
        const double parsed = value.toString().trimmed().toDouble(&ok);
        if (ok && std::isfinite(parsed))
            return parsed;
    }
    return std::nullopt;
}

qint64 saturate(double value)
{
    if (!std::isfinite(value))
        return 0;
    constexpr double top = double(std::numeric_limits<qint64>::max());
    // double(max) rounds up to 2^63, one more than a qint64 holds, so a value equal to `top` must
    // saturate as well; casting it would be undefined.
    if (value >= top)
        return std::numeric_limits<qint64>::max();
    if (value <= -top)
        return std::numeric_limits<qint64>::min();
    return qint64(value);
}

std::optional<qint64> integerOf(const QJsonValue& value)
{
    // Whole numbers keep all their digits; fractions are cut toward zero.
    if (value.toVariant().typeId() == QMetaType::LongLong)
        return value.toInteger();
    // 2.9 and "2.9" both give 2, and true gives 1.
    const auto number = numberOf(value);
    return number ? std::optional<qint64>(saturate(*number)) : std::nullopt;
}

std::optional<bool> boolOf(const QJsonValue& value)
{
    if (value.isString()) {
        const QString text = value.toString().trimmed().toLower();
        if (text == QLatin1String("yes") || text == QLatin1String("true"))
            return true;
        if (text == QLatin1String("no") || text == QLatin1String("false"))
            return false;
    }
    // The number is cut to a whole one before the test: "2" reads as true, but 0.5 becomes 0 and
    // reads as false.
    const auto number = numberOf(value);
    return number ? std::optional<bool>(saturate(*number) != 0) : std::nullopt;
}

std::optional<QStringList> stringsOf(const QJsonValue& value)
{
    if (!value.isArray())
        return std::nullopt;
    QStringList list;
    for (const auto& item : value.toArray()) {
        // One item of another kind makes the whole list unreadable, rather than silently shorter.
        if (!item.isString())
            return std::nullopt;
        list.append(item.toString());
    }
    return list;
}

std::optional<QByteArray> dataOf(const QJsonValue& value)
{
    const QJsonObject object = value.toObject();
    if (!value.isObject() || object.size() != 1 || !object.value(QLatin1String("data")).isString())
        return std::nullopt;
    // A wrong character makes the entry unreadable; the default decoding would skip it and give
    // other bytes.
    auto decoded = QByteArray::fromBase64Encoding(object.value(QLatin1String("data")).toString().toLatin1(),
                                                   QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

// An entry in the tagged form of earlier files, {"int": 2}, as its plain value; anything else
// as it is. Data keeps its object, which is also the plain form.
QJsonValue untagged(const QJsonValue& entry)
{
    static const QStringList tags{"bool", "int", "double", "string", "strings"};
    const QJsonObject object = entry.toObject();
    if (entry.isObject() && object.size() == 1 && tags.contains(object.begin().key()))
        return object.begin().value();
    return entry;
}

} // namespace

Defaults& Defaults::shared()
{
    // Never deleted, so no destructor finishes its writes at exit: waitForSaves() has to be called
    // before the program ends.
    static Defaults* instance = new Defaults(standardPath());
    return *instance;
}

QString Defaults::standardPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + "/Quillmere/defaults.json";
}

Defaults::Defaults(QString path, QObject* parent) : QObject(parent), path_(std::move(path))
{
    load();
}

void Defaults::waitForSaves() { writes_.finish(); }

bool Defaults::lastSaveSucceeded()
{
    writes_.wait();
    return writes_.lastSucceeded();
}

void Defaults::load()
{
    const RegularFile::Contents file = RegularFile::read(path_, largestFile);
    // These two outcomes leave the path alone and start empty. Any other outcome, and text that
    // does not parse to an object, ends in setAside().
    if (file.outcome == RegularFile::Outcome::missing || file.outcome == RegularFile::Outcome::failed)
        return;
    if (file.outcome == RegularFile::Outcome::read) {
        QJsonParseError error;
        const auto document = QJsonDocument::fromJson(file.bytes, &error);
        if (error.error == QJsonParseError::NoError && document.isObject()) {
            const QJsonObject stored = document.object();
            for (auto entry = stored.begin(); entry != stored.end(); ++entry)
                entries_.insert(entry.key(), untagged(entry.value()));
            return;
        }
    }
    setAside();
}

// Keeps the unreadable file for the user instead of overwriting it with the next change. Earlier
// copies move one number up (`.unreadable` to `.unreadable.1`, ...), so a second bad file does not
// replace the first; only the oldest beyond `keptAside` is dropped.
void Defaults::setAside()
{
    const auto aside = [this](int age) -> QString {
        return path_ + QStringLiteral(".unreadable") + (age == 0 ? QString() : QStringLiteral(".%1").arg(age));
    };
    // QFile::rename() does not replace an existing file, so the oldest goes first and each move
    // needs the name above it free. With five kept, .4 is removed, .3 becomes .4, and so on down
    // to .unreadable, which becomes .1.
    QFile::remove(aside(keptAside - 1));
    for (int age = keptAside - 2; age >= 0; --age)
        QFile::rename(aside(age), aside(age + 1));
    QFile::rename(path_, aside(0));
}

void Defaults::save()
{
    dirty_ = false;
    // Everything is captured by value, because the worker writes while the maps here go on
    // changing. Qt's containers share their data until one side changes, so the copies are cheap.
    writes_.write([path = path_, entries = entries_, made = made_] { return write(path, entries, made); });
}

bool Defaults::write(const QString& path, QJsonObject entries, const QHash<QString, Making>& made)
{
    // The makers run here, into this call's own copy of the entries, so the base64 text never
    // reaches entries_. The bytes "[]" become {"data": "W10="}.
    for (auto each = made.begin(); each != made.end(); ++each)
        entries.insert(each.key(), QJsonObject{{QStringLiteral("data"), QString::fromLatin1(each.value()().toBase64())}});
    // What is written has to load again: past the limit the same entries go without indentation,
    // and when even that is too large the file on disk stays as it was.
    QByteArray text = QJsonDocument(entries).toJson(QJsonDocument::Indented);
    if (text.size() > largestFile)
        text = QJsonDocument(entries).toJson(QJsonDocument::Compact);
    if (text.size() > largestFile)
        return false;
    QDir().mkpath(QFileInfo(path).absolutePath());
    // It holds the user's notes, tasks and city.
    return WholeFile::write(path, text, QFile::ReadOwner | QFile::WriteOwner);
}

bool Defaults::has(const QString& key) const { return entries_.contains(key) || made_.contains(key); }

bool Defaults::holds(const QString& key, Kind kind) const
{
    // Answered without running the maker, which may be costly: made_ holds binary values only.
    if (made_.contains(key))
        return kind == Kind::data;
    if (!entries_.contains(key))
        return false;
    const QJsonValue value = entries_.value(key);
    switch (kind) {
    case Kind::boolean: return boolOf(value).has_value();
    case Kind::integer: return integerOf(value).has_value();
    case Kind::real: return numberOf(value).has_value();
    case Kind::string: return value.isString();
    case Kind::strings: return stringsOf(value).has_value();
    case Kind::data: return dataOf(value).has_value();
    }
    return false;
}

// An absent key gives an undefined value, which the converters turn down like an unreadable one. A
// key held in made_ is absent from entries_, so it reads as false or 0 here too.
bool Defaults::boolValue(const QString& key) const { return boolOf(entries_.value(key)).value_or(false); }
qint64 Defaults::integer(const QString& key) const { return integerOf(entries_.value(key)).value_or(0); }
double Defaults::real(const QString& key) const { return numberOf(entries_.value(key)).value_or(0.0); }

std::optional<QString> Defaults::string(const QString& key) const
{
    const QJsonValue value = entries_.value(key);
    return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

std::optional<QStringList> Defaults::stringArray(const QString& key) const { return stringsOf(entries_.value(key)); }
std::optional<QByteArray> Defaults::data(const QString& key) const
{
    // The maker runs again at each call, on the caller's thread; dataReading() lets that happen
    // elsewhere.
    const auto made = made_.constFind(key);
    return made != made_.cend() ? std::optional<QByteArray>((*made)()) : dataOf(entries_.value(key));
}

Defaults::Reading Defaults::dataReading(const QString& key) const
{
    // The reading holds copies and no pointer to this object, so it gives the value as it was at
    // this call, even if the key is changed or removed before it runs.
    if (const auto made = made_.constFind(key); made != made_.cend())
        return [make = *made]() -> std::optional<QByteArray> { return make(); };
    return [value = entries_.value(key)] { return dataOf(value); };
}

void Defaults::put(const QString& key, const QJsonValue& value)
{
    // Keeps the key in one map only. A maker left behind would win over the new value, both in
    // data() and in the written file.
    made_.remove(key);
    entries_.insert(key, value);
    changedEntry(key);
}

void Defaults::changedEntry(const QString& key)
{
    // Batches nest: only the end of the outermost one writes. The signal below is not held back,
    // so receivers see each change at once, with the new value already in place. Old and new
    // values are not compared; storing an equal one also saves and signals.
    if (batchDepth_ > 0)
        dirty_ = true;
    else
        save();
    Q_EMIT changed(key);
}

void Defaults::setBool(const QString& key, bool value) { put(key, value); }
void Defaults::setInteger(const QString& key, qint64 value) { put(key, value); }
void Defaults::setDouble(const QString& key, double value) { put(key, value); }
void Defaults::setString(const QString& key, const QString& value) { put(key, value); }

void Defaults::setStringArray(const QString& key, const QStringList& value)
{
    put(key, QJsonArray::fromStringList(value));
}

void Defaults::setData(const QString& key, const QByteArray& value)
{
    setData(key, [value] { return value; });
}

void Defaults::setData(const QString& key, Making make)
{
    // The counterpart of put(): a plain value under the same key has to go, or the typed readers
    // would still find it.
    entries_.remove(key);
    made_.insert(key, std::move(make));
    changedEntry(key);
}

void Defaults::copy(const QString& from, const QString& to)
{
    // setData() takes the maker by value, so it is copied before the insert can move the storage
    // `made` points into. When `from` is absent nothing happens, and `to` keeps what it had.
    if (const auto made = made_.constFind(from); made != made_.cend())
        setData(to, *made);
    else if (entries_.contains(from))
        put(to, entries_.value(from));
}

void Defaults::remove(const QString& key)
{
    // Removing an absent key causes neither a write nor a signal.
    if (!has(key))
        return;
    entries_.remove(key);
    made_.remove(key);
    changedEntry(key);
}
