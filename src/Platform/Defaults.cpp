#include "Platform/Defaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QSaveFile>
#include <QStandardPaths>

#include <cmath>
#include <limits>

namespace {

// The single (kind, value) pair of an entry, or an empty kind for a malformed entry.
std::pair<QString, QJsonValue> unpack(const QJsonValue& entry)
{
    if (!entry.isObject() || entry.toObject().size() != 1)
        return {};
    const auto object = entry.toObject();
    return {object.begin().key(), object.begin().value()};
}

std::optional<double> numberOf(const QString& kind, const QJsonValue& value)
{
    if ((kind == "int" || kind == "double") && value.isDouble())
        return value.toDouble();
    if (kind == "bool" && value.isBool())
        return value.toBool() ? 1.0 : 0.0;
    if (kind == "string" && value.isString()) {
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
    if (value >= top)
        return std::numeric_limits<qint64>::max();
    if (value <= -top)
        return std::numeric_limits<qint64>::min();
    return qint64(value);
}

} // namespace

Defaults& Defaults::shared()
{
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

void Defaults::load()
{
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.readAll();
    file.close();
    QJsonParseError error;
    const auto document = QJsonDocument::fromJson(bytes, &error);
    if (error.error == QJsonParseError::NoError && document.isObject()) {
        entries_ = document.object();
        return;
    }
    // Keep the unreadable file for the user instead of overwriting it with the next change.
    const QString aside = path_ + ".unreadable";
    QFile::remove(aside);
    QFile::rename(path_, aside);
}

void Defaults::save()
{
    dirty_ = false;
    QDir().mkpath(QFileInfo(path_).absolutePath());
    QSaveFile file(path_);
    saved_ = file.open(QIODevice::WriteOnly)
        && file.write(QJsonDocument(entries_).toJson(QJsonDocument::Indented)) >= 0
        && file.commit();
}

bool Defaults::has(const QString& key) const
{
    return !unpack(entries_.value(key)).first.isEmpty();
}

bool Defaults::boolValue(const QString& key) const
{
    const auto [kind, value] = unpack(entries_.value(key));
    if (kind == "string") {
        const QString text = value.toString().trimmed().toLower();
        if (text == "yes" || text == "true")
            return true;
    }
    const auto number = numberOf(kind, value);
    return number && saturate(*number) != 0;
}

qint64 Defaults::integer(const QString& key) const
{
    const auto [kind, value] = unpack(entries_.value(key));
    const auto number = numberOf(kind, value);
    return number ? saturate(*number) : 0;
}

double Defaults::real(const QString& key) const
{
    const auto [kind, value] = unpack(entries_.value(key));
    return numberOf(kind, value).value_or(0.0);
}

std::optional<QString> Defaults::string(const QString& key) const
{
    const auto [kind, value] = unpack(entries_.value(key));
    if (kind == "string" && value.isString())
        return value.toString();
    if (kind == "int" && value.isDouble())
        return QString::number(saturate(value.toDouble()));
    if (kind == "double" && value.isDouble())
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    if (kind == "bool" && value.isBool())
        return QString(value.toBool() ? "1" : "0");
    return std::nullopt;
}

std::optional<QStringList> Defaults::stringArray(const QString& key) const
{
    const auto [kind, value] = unpack(entries_.value(key));
    if (kind != "strings" || !value.isArray())
        return std::nullopt;
    QStringList list;
    for (const auto& item : value.toArray()) {
        if (!item.isString())
            return std::nullopt;
        list.append(item.toString());
    }
    return list;
}

std::optional<QByteArray> Defaults::data(const QString& key) const
{
    const auto [kind, value] = unpack(entries_.value(key));
    if (kind != "data" || !value.isString())
        return std::nullopt;
    auto decoded = QByteArray::fromBase64Encoding(value.toString().toLatin1(),
                                                   QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

void Defaults::put(const QString& key, const char* kind, const QJsonValue& value)
{
    entries_.insert(key, QJsonObject{{QString::fromLatin1(kind), value}});
    if (batchDepth_ > 0)
        dirty_ = true;
    else
        save();
    Q_EMIT changed(key);
}

void Defaults::setBool(const QString& key, bool value) { put(key, "bool", value); }
void Defaults::setInteger(const QString& key, qint64 value) { put(key, "int", double(value)); }
void Defaults::setDouble(const QString& key, double value) { put(key, "double", value); }
void Defaults::setString(const QString& key, const QString& value) { put(key, "string", value); }

void Defaults::setStringArray(const QString& key, const QStringList& value)
{
    put(key, "strings", QJsonArray::fromStringList(value));
}

void Defaults::setData(const QString& key, const QByteArray& value)
{
    put(key, "data", QString::fromLatin1(value.toBase64()));
}

void Defaults::remove(const QString& key)
{
    if (!entries_.contains(key))
        return;
    entries_.remove(key);
    if (batchDepth_ > 0)
        dirty_ = true;
    else
        save();
    Q_EMIT changed(key);
}
