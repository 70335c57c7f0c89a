/*
 * Converts between binary property lists and QVariant trees. Reader checks the trailer, loads the
 * offset table and descends from the top object, looking up each reference in that table; one bad
 * object makes the whole parse fail. Writer goes the other way: it appends the objects, noting
 * where each starts, then the table and the trailer. Both gather state as they go, so parse and
 * write each use a new instance per call.
 */
#include "Platform/BinaryPropertyList.h"

#include <QVariantList>
#include <QVariantMap>

#include <cstring>
#include <vector>

namespace {

constexpr char magic[] = "bplist00";
constexpr qsizetype headerSize = 8;
constexpr qsizetype trailerSize = 32;

// The caller checks that the bytes exist and that size is at most 8. The cast to quint8 keeps a
// negative char from filling the upper bits; 01 2C gives 300.
quint64 bigEndian(const char* data, int size)
{
    quint64 value = 0;
    for (int i = 0; i < size; ++i)
        value = (value << 8) | quint8(data[i]);
    return value;
}

// Holds only a view, so the caller's bytes must outlive the read. Offsets are checked while
// loading and references before use, which is why object() may index offsets_ and read a marker
// byte without a test.
class Reader {
public:
    explicit Reader(QByteArrayView bytes) : bytes_(bytes) {}

    std::optional<QVariant> read()
    {
        if (bytes_.size() < headerSize + trailerSize || std::memcmp(bytes_.data(), magic, headerSize) != 0)
            return std::nullopt;
        // The last 32 bytes hold the offset width at byte 6, the reference width at byte 7, then
        // three 8-byte numbers: object count, top object's index and table position.
        const char* trailer = bytes_.data() + bytes_.size() - trailerSize;
        offsetSize_ = quint8(trailer[6]);
        refSize_ = quint8(trailer[7]);
        const quint64 count = bigEndian(trailer + 8, 8);
        const quint64 top = bigEndian(trailer + 16, 8);
        const quint64 tableAt = bigEndian(trailer + 24, 8);
        const quint64 tableEnd = quint64(bytes_.size() - trailerSize);
        // Order matters: tableAt is compared with tableEnd before the subtraction, which would
        // wrap around otherwise, and count is limited before it sizes the table.
        if (offsetSize_ < 1 || offsetSize_ > 8 || refSize_ < 1 || refSize_ > 8 || count < 1
            || count > quint64(BinaryPropertyList::maxObjects) || top >= count || tableAt < quint64(headerSize)
            || tableAt > tableEnd || count * offsetSize_ > tableEnd - tableAt)
            return std::nullopt;
        // Objects must end where the table begins; has() measures every later read against this.
        objectsEnd_ = tableAt;
        offsets_.reserve(count);
        for (quint64 i = 0; i < count; ++i) {
            const quint64 offset = bigEndian(bytes_.data() + tableAt + i * offsetSize_, offsetSize_);
            if (offset < quint64(headerSize) || offset >= objectsEnd_)
                return std::nullopt;
            offsets_.push_back(offset);
        }
        return object(top, 0);
    }

private:
    // `size` bytes at `at` lie within the object area.
    bool has(quint64 at, quint64 size) const { return at <= objectsEnd_ && size <= objectsEnd_ - at; }

    // The element count of a marker's low nibble, read past `at` when it is 0xF; moves `at`
    // past the count.
    std::optional<quint64> length(quint8 nibble, quint64& at) const
    {
        // A nibble below 0xF is the count itself. Otherwise an integer object follows: for 5F 10
        // 14, `at` stands on 10, the size is 1 byte, the count is 20 and `at` moves on by 2.
        if (nibble != 0xF)
            return nibble;
        if (!has(at, 1))
            return std::nullopt;
        const quint8 marker = quint8(bytes_[at]);
        const int size = 1 << (marker & 0x3);
        if ((marker & 0xF0) != 0x10 || (marker & 0x0F) > 3 || !has(at + 1, size))
            return std::nullopt;
        const quint64 value = bigEndian(bytes_.data() + at + 1, size);
        at += 1 + size;
        return value;
    }

    std::optional<quint64> reference(quint64 at) const
    {
        if (!has(at, refSize_))
            return std::nullopt;
        const quint64 ref = bigEndian(bytes_.data() + at, refSize_);
        if (ref >= offsets_.size())
            return std::nullopt;
        return ref;
    }

    std::optional<QVariant> object(quint64 ref, int depth)
    {
        // The depth limit ends the descent when a container refers back to itself. The visit
        // count, shared by the whole read, limits repeated expansion: lists that each name the
        // next one twice double the work per level, 1024 visits at the tenth.
        if (depth > BinaryPropertyList::maxDepth || ++visits_ > BinaryPropertyList::maxVisits)
            return std::nullopt;
        quint64 at = offsets_[ref];
        const quint8 marker = quint8(bytes_[at]);
        const quint8 nibble = marker & 0x0F;
        ++at;
        switch (marker >> 4) {
        case 0x0:
            // A null object is a success holding an invalid QVariant, unlike nullopt, which means
            // failure.
            if (marker == 0x00)
                return QVariant();
            if (marker == 0x08 || marker == 0x09)
                return QVariant(marker == 0x09);
            return std::nullopt;
        case 0x1: {
            if (nibble > 3 || !has(at, 1u << nibble))
                return std::nullopt;
            // Shorter integers are not sign-extended: 10 FF gives 255. Only the 8-byte form can
            // come out negative.
            return QVariant(qint64(bigEndian(bytes_.data() + at, 1 << nibble)));
        }
        case 0x2:
        case 0x3: {
            // Reals of 4 or 8 bytes; a date is an 8-byte real.
            const bool real = (marker >> 4) == 0x2 && (nibble == 2 || nibble == 3);
            // 0x33 is the one date marker accepted; its value is returned as a plain double, so
            // the caller cannot tell it from a real.
            if (!real && marker != 0x33)
                return std::nullopt;
            const int size = real ? 1 << nibble : 8;
            if (!has(at, size))
                return std::nullopt;
            const quint64 raw = bigEndian(bytes_.data() + at, size);
            if (size == 4) {
                float value;
                // Narrowed first, because copying four bytes straight from the 64-bit value would
                // take the wrong half on a big-endian machine.
                const quint32 bits = quint32(raw);
                std::memcpy(&value, &bits, 4);
                return QVariant(double(value));
            }
            double value;
            std::memcpy(&value, &raw, 8);
            return QVariant(value);
        }
        case 0x4:
        case 0x5:
        case 0x6: {
            const auto count = length(nibble, at);
            // Type 6 counts UTF-16 units, not bytes, so 3 units need 6 bytes.
            const quint64 unit = (marker >> 4) == 0x6 ? 2 : 1;
            // Testing the count against objectsEnd_ first keeps the product with unit from
            // overflowing.
            if (!count || *count > objectsEnd_ || !has(at, *count * unit))
                return std::nullopt;
            const char* data = bytes_.data() + at;
            if ((marker >> 4) == 0x4)
                return QVariant(QByteArray(data, qsizetype(*count)));
            if ((marker >> 4) == 0x5)
                return QVariant(QString::fromLatin1(data, qsizetype(*count)));
            QString text(qsizetype(*count), Qt::Uninitialized);
            for (quint64 i = 0; i < *count; ++i)
                text[qsizetype(i)] = QChar(char16_t(bigEndian(data + 2 * i, 2)));
            return QVariant(text);
        }
        case 0x8:
            if (nibble > 7 || !has(at, nibble + 1u))
                return std::nullopt;
            // Here the nibble is the byte count less one: 81 01 2C gives 300. The result is
            // quint64, which sets it apart from the qint64 of ordinary integers.
            return QVariant(quint64(bigEndian(bytes_.data() + at, nibble + 1)));
        case 0xA: {
            const auto count = length(nibble, at);
            if (!count || *count > offsets_.size() || !has(at, *count * refSize_))
                return std::nullopt;
            QVariantList list;
            for (quint64 i = 0; i < *count; ++i) {
                const auto item = reference(at + i * refSize_);
                std::optional<QVariant> value = item ? object(*item, depth + 1) : std::nullopt;
                if (!value)
                    return std::nullopt;
                list.append(*value);
            }
            return QVariant(list);
        }
        case 0xD: {
            const auto count = length(nibble, at);
            if (!count || *count > offsets_.size() || !has(at, *count * refSize_ * 2))
                return std::nullopt;
            QVariantMap map;
            for (quint64 i = 0; i < *count; ++i) {
                const auto keyRef = reference(at + i * refSize_);
                // All key references come first, then all value references: with 3 pairs and
                // 2-byte references, the value of pair 1 stands 8 bytes in.
                const auto valueRef = reference(at + (*count + i) * refSize_);
                if (!keyRef || !valueRef)
                    return std::nullopt;
                const auto key = object(*keyRef, depth + 1);
                // Both string types give a QString and pass; any other key fails the parse.
                if (!key || key->typeId() != QMetaType::QString)
                    return std::nullopt;
                const auto value = object(*valueRef, depth + 1);
                if (!value)
                    return std::nullopt;
                // A repeated key keeps its last value.
                map.insert(key->toString(), *value);
            }
            return QVariant(map);
        }
        default:
            return std::nullopt;
        }
    }

    QByteArrayView bytes_;
    int offsetSize_ = 0;
    int refSize_ = 0;
    quint64 objectsEnd_ = 0;
    std::vector<quint64> offsets_;
    int visits_ = 0;
};

// The reverse of bigEndian; bits above the lowest `size` bytes are dropped.
void putBigEndian(QByteArray& out, quint64 value, int size)
{
    for (int i = size - 1; i >= 0; --i)
        out.append(char((value >> (8 * i)) & 0xFF));
}

// Flattens the value tree into objects; each object refers to others by index, written with
// four-byte references and offsets.
class Writer {
public:
    QByteArray write(const QVariant& value)
    {
        // The explicit size leaves out the terminating null of the literal.
        out_ = QByteArray(magic, headerSize);
        const quint64 top = add(value);
        const quint64 tableAt = quint64(out_.size());
        for (quint64 offset : offsets_)
            putBigEndian(out_, offset, 4);
        // Six filler bytes, two widths and three 8-byte numbers make up the 32 bytes that Reader
        // expects.
        out_.append(QByteArray(6, '\0'));
        out_.append(char(4));
        out_.append(char(4));
        putBigEndian(out_, offsets_.size(), 8);
        putBigEndian(out_, top, 8);
        putBigEndian(out_, tableAt, 8);
        return out_;
    }

private:
    void marker(quint8 type, quint64 count)
    {
        // 15 itself needs the long form, since 0xF announces a separate count: a 20-unit string
        // starts with 6F 13 and eight bytes ending in 14.
        if (count < 0xF) {
            out_.append(char(type << 4 | count));
            return;
        }
        out_.append(char(type << 4 | 0xF));
        out_.append(char(0x13));
        putBigEndian(out_, count, 8);
    }

    quint64 add(const QVariant& value)
    {
        // Children first, so that a container's references are known when it is written.
        std::vector<quint64> refs;
        if (value.typeId() == QMetaType::QVariantMap) {
            const QVariantMap map = value.toMap();
            // Keys, then values, both in map order, so the two halves of refs pair up. {a: 1, b:
            // 2} gives keys 0 and 1, values 2 and 3, and the map itself index 4.
            for (auto it = map.begin(); it != map.end(); ++it)
                refs.push_back(add(it.key()));
            for (const QVariant& item : map)
                refs.push_back(add(item));
        } else if (value.typeId() == QMetaType::QVariantList) {
            for (const QVariant& item : value.toList())
                refs.push_back(add(item));
        }
        const quint64 index = offsets_.size();
        // Taken only after the children are written, as they move the end of the output; this
        // object's bytes then follow in one piece.
        offsets_.push_back(quint64(out_.size()));
        switch (value.typeId()) {
        case QMetaType::QVariantMap:
            marker(0xD, refs.size() / 2);
            break;
        case QMetaType::QVariantList:
            marker(0xA, refs.size());
            break;
        case QMetaType::Bool:
            out_.append(char(value.toBool() ? 0x09 : 0x08));
            break;
        case QMetaType::QByteArray: {
            const QByteArray data = value.toByteArray();
            marker(0x4, quint64(data.size()));
            out_.append(data);
            break;
        }
        case QMetaType::QString: {
            const QString text = value.toString();
            // Text always goes out as UTF-16; a character outside the basic plane counts as two
            // units, in size() and in the loop alike.
            marker(0x6, quint64(text.size()));
            for (QChar c : text)
                putBigEndian(out_, c.unicode(), 2);
            break;
        }
        // Types without a case of their own go through toLongLong, so pass only values that
        // survive as integers.
        default:
            out_.append(char(0x13));
            putBigEndian(out_, quint64(value.toLongLong()), 8);
            break;
        }
        // Must directly follow the container's marker; for other values refs is empty and nothing
        // is added.
        for (quint64 ref : refs)
            putBigEndian(out_, ref, 4);
        return index;
    }

    QByteArray out_;
    std::vector<quint64> offsets_;
};

} // namespace

std::optional<QVariant> BinaryPropertyList::parse(QByteArrayView bytes) { return Reader(bytes).read(); }

QByteArray BinaryPropertyList::write(const QVariant& value) { return Writer().write(value); }
