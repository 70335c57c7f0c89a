/*
 * Converts whatever Qt D-Bus hands over into plain Qt values by recursion. `unwrap` peels one
 * layer and passes maps to `unwrapMap`, which calls `unwrap` again on each entry, with the depth
 * passed along so that nesting stays bounded. `plain` starts this at depth 0, and `plainMap` adds
 * the promise of a map. `isObjectPath` stands apart and checks text only.
 */
#include "MprisValue.h"

#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QDBusVariant>

namespace {

// Metadata nests only shallowly; the bound keeps a hostile player from recursing us deep.
constexpr int deepestNesting = 4;

QVariant unwrap(const QVariant& value, int depth);

QVariantMap unwrapMap(const QVariantMap& map, int depth)
{
    QVariantMap result;
    for (auto it = map.begin(); it != map.end(); ++it) {
        const QVariant value = unwrap(it.value(), depth + 1);
        // An entry that cannot be made plain is dropped alone; the rest of the map survives.
        if (value.isValid())
            result.insert(it.key(), value);
    }
    return result;
}

QVariant unwrap(const QVariant& value, int depth)
{
    // Both a variant wrapper and a step into a map cost one level, so a map reached at depth 4
    // comes out empty: its entries would be at depth 5.
    if (depth > deepestNesting)
        return {};
    const int type = value.typeId();
    if (type == qMetaTypeId<QDBusVariant>())
        return unwrap(value.value<QDBusVariant>().variant(), depth + 1);
    if (type == qMetaTypeId<QDBusObjectPath>())
        return value.value<QDBusObjectPath>().path();
    if (type == qMetaTypeId<QDBusArgument>()) {
        const auto argument = value.value<QDBusArgument>();
        const QString signature = argument.currentSignature();
        // The signature is checked before demarshalling, so only these two shapes are ever cast;
        // an "ai", say, becomes invalid.
        if (signature == u"as")
            return qdbus_cast<QStringList>(argument);
        if (signature == u"a{sv}")
            return unwrapMap(qdbus_cast<QVariantMap>(argument), depth);
        return {};
    }
    if (type == QMetaType::QVariantMap)
        return unwrapMap(value.toMap(), depth);
    switch (type) {
    case QMetaType::QString:
    case QMetaType::QStringList:
    case QMetaType::Bool:
    case QMetaType::Double:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
        return value;
    default:
        return {};
    }
}

} // namespace

QVariant MprisValue::plain(const QVariant& value)
{
    return unwrap(value, 0);
}

QVariantMap MprisValue::plainMap(const QVariant& value)
{
    const QVariant unwrapped = plain(value);
    return unwrapped.typeId() == QMetaType::QVariantMap ? unwrapped.toMap() : QVariantMap();
}

bool MprisValue::isObjectPath(const QString& path)
{
    if (path == u"/")
        return true;
    // An empty path fails here too, as it has no leading slash.
    if (!path.startsWith(u'/') || path.endsWith(u'/') || path.contains(QStringLiteral("//")))
        return false;
    for (QChar c : path) {
        const bool allowed = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')
            || c == u'_' || c == u'/';
        if (!allowed)
            return false;
    }
    return true;
}
