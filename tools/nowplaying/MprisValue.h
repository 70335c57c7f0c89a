#pragma once

#include <QVariant>

// Unwraps what Qt D-Bus delivers (variants, marshalled maps and arrays, object paths) into
// plain Qt values: strings, string lists, numbers, booleans and maps of those. Anything else
// becomes an invalid QVariant.
namespace MprisValue {

QVariant plain(const QVariant& value);
QVariantMap plainMap(const QVariant& value);

// MPRIS object paths: "/" or "/"-separated elements of [A-Za-z0-9_].
bool isObjectPath(const QString& path);

} // namespace MprisValue
