#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QVariant>

#include <optional>

// Binary property lists ("bplist00"). Values map to QVariant: dictionary -> QVariantMap (string
// keys only), array -> QVariantList, string -> QString, data -> QByteArray, integer -> qint64,
// real and date -> double, boolean -> bool, null -> an invalid QVariant, uid -> quint64.
//
// The bytes come from other programs, so the reader checks every offset and count against the
// input, caps the number of objects, the nesting depth and the total objects visited (shared
// objects are visited once per reference), and gives nullopt for anything it cannot read.
namespace BinaryPropertyList {

inline constexpr int maxObjects = 65536;
inline constexpr int maxDepth = 32;
inline constexpr int maxVisits = 65536;

std::optional<QVariant> parse(QByteArrayView bytes);
// Writes maps with string keys, lists, strings, byte arrays, integers and booleans.
QByteArray write(const QVariant& value);

} // namespace BinaryPropertyList
