/*
 * Feeds the binary property list reader with its own writer's output, with lists encoded by hand
 * and with damaged ones. The helpers lay the objects out one after another and add the offset
 * table and the 32-byte trailer, so a test case only spells out object bytes. Lists that break a
 * rule of the format or a limit of the reader must yield no value at all, not a partial one.
 */
#include "Platform/BinaryPropertyList.h"

#include <QtTest>

#include <optional>

namespace {

// Appends the most significant byte first: 256 in two bytes becomes 01 00.
void putBigEndian(QByteArray& out, quint64 value, int size)
{
    for (int i = size - 1; i >= 0; --i)
        out.append(char((value >> (8 * i)) & 0xFF));
}

// A property list made of the given encoded objects, with one-byte offsets and references.
QByteArray assemble(const QList<QByteArray>& objects, quint64 top = 0, std::optional<quint64> count = std::nullopt)
{
    QByteArray out("bplist00");
    QList<quint64> offsets;
    for (const QByteArray& object : objects) {
        offsets.append(out.size());
        out.append(object);
    }
    // The offset table starts where the objects end. Its entries are one byte each, so header and
    // objects together must stay under 256 bytes or the offsets would wrap.
    const quint64 tableAt = out.size();
    for (quint64 offset : offsets)
        putBigEndian(out, offset, 1);
    // The trailer is 32 bytes: six zeros here, the offset size, the reference size, then three
    // 8-byte numbers.
    out.append(QByteArray(6, '\0'));
    out.append(char(1));
    out.append(char(1));
    // A test can pass a count that disagrees with the objects really stored.
    putBigEndian(out, count.value_or(objects.size()), 8);
    putBigEndian(out, top, 8);
    putBigEndian(out, tableAt, 8);
    return out;
}

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int value : values)
        out.append(char(value));
    return out;
}

} // namespace

class TestBinaryPropertyList : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Values are picked to need the longer encodings: 40 items and 300 characters do not fit the
    // four length bits of a marker, 2^40 needs an 8-byte integer, and the title cannot be stored
    // as ASCII.
    void roundTrip()
    {
        QVariantList many;
        for (int i = 0; i < 40; ++i)
            many.append(i * 1000);
        const QVariantMap value{
            {"req", QVariantMap{{"titl", "Анна 👋"}, {"body", QString(300, 'x')}, {"subt", ""}}},
            {"list", many},
            {"flag", true},
            {"big", qint64(1) << 40},
            {"negative", qint64(-7)},
            {"blob", QByteArray("\x00\x01\x02", 3)},
        };
        const auto parsed = BinaryPropertyList::parse(BinaryPropertyList::write(value));
        QVERIFY(parsed);
        QCOMPARE(parsed->toMap(), value);
    }

    // In the top dictionary the three key references come first (1, 3, 5), then the value
    // references (2, 4, 6). So "n" leads to object 4, the bytes 01 00, which is 256, and "r" to
    // object 6, the double 1.5.
    void handMade()
    {
        // {"req": {"titl": "Hi"}} in ASCII strings, with a 2-byte integer and a real beside it.
        const QByteArray list = assemble({
            bytes({0xD3, 1, 3, 5, 2, 4, 6}),
            bytes({0x53, 'r', 'e', 'q'}),
            bytes({0xD1, 7, 8}),
            bytes({0x51, 'n'}),
            bytes({0x11, 0x01, 0x00}),
            bytes({0x51, 'r'}),
            bytes({0x23, 0x3F, 0xF8, 0, 0, 0, 0, 0, 0}),
            bytes({0x54, 't', 'i', 't', 'l'}),
            bytes({0x52, 'H', 'i'}),
        });
        const auto parsed = BinaryPropertyList::parse(list);
        QVERIFY(parsed);
        const QVariantMap map = parsed->toMap();
        QCOMPARE(map.value("req").toMap().value("titl").toString(), QString("Hi"));
        QCOMPARE(map.value("n").toLongLong(), 256);
        QCOMPARE(map.value("r").toDouble(), 1.5);
    }

    void refused_data()
    {
        QTest::addColumn<QByteArray>("list");
        // An array whose one element is object 1, the value true. It takes 45 bytes: 8 of header,
        // 3 of objects, 2 of offsets and 32 of trailer. Several rows below damage this list in one
        // place.
        const QByteArray good = assemble({bytes({0xA1, 1}), bytes({0x09})});
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("wrong magic") << QByteArray(good).replace(0, 8, "bplist01");
        QTest::newRow("truncated") << good.left(good.size() - 1);
        QTest::newRow("trailer only") << good.right(32);
        QTest::newRow("no objects") << assemble({}, 0);
        QTest::newRow("top beyond the objects") << assemble({bytes({0x09})}, 1);
        QTest::newRow("object count beyond the table") << assemble({bytes({0x09})}, 0, 1000);
        QTest::newRow("object count past the cap") << assemble({bytes({0x09})}, 0, quint64(1) << 40);
        QTest::newRow("reference beyond the objects") << assemble({bytes({0xA1, 5}), bytes({0x09})});
        // The length follows as an integer: 127 references are promised and none is there.
        QTest::newRow("array past the end") << assemble({bytes({0xAF, 0x10, 0x7F})});
        QTest::newRow("string past the end") << assemble({bytes({0x5F, 0x10, 0xFF, 'a'})});
        // Three UTF-16 units need six bytes, but the object has four.
        QTest::newRow("utf-16 past the end") << assemble({bytes({0x63, 0, 'a', 0, 'b'})});
        // After 0x5F an integer must give the length; here a string marker follows.
        QTest::newRow("length of the wrong kind") << assemble({bytes({0x5F, 0x51, 'a'})});
        QTest::newRow("16-byte integer") << assemble({bytes({0x14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1})});
        QTest::newRow("unknown marker") << assemble({bytes({0x70})});
        QTest::newRow("key that is no string") << assemble({bytes({0xD1, 1, 1}), bytes({0x10, 3})});
        // The value reference 0 is the dictionary itself, so following it would never end.
        QTest::newRow("dictionary holding itself") << assemble({bytes({0xD1, 1, 0}), bytes({0x51, 'a'})});
        QByteArray offsetZero = good;
        // The offset size follows the trailer's six zeros: 32 - 6 = 26 bytes from the end.
        offsetZero[offsetZero.size() - 26] = 0; // offset size 0
        QTest::newRow("offset size 0") << offsetZero;
        QByteArray offsetOutside = good;
        // The byte just before the trailer is the last offset, that of object 1; 240 lies beyond
        // the 45-byte list.
        offsetOutside[offsetOutside.size() - 33] = char(0xF0); // second offset past the objects
        QTest::newRow("offset outside the objects") << offsetOutside;

        // Thirty arrays, each referring twice to the next: small to store, 2^30 visits to walk.
        QList<QByteArray> doubling;
        for (int i = 0; i < 30; ++i)
            doubling.append(bytes({0xA2, i + 1, i + 1}));
        doubling.append(bytes({0x09}));
        QTest::newRow("shared objects past the visit cap") << assemble(doubling);
        QList<QByteArray> deep;
        // Each array holds only one reference, so the walk is 41 visits long and it is the depth
        // that has to be refused.
        for (int i = 0; i < 40; ++i)
            deep.append(bytes({0xA1, i + 1}));
        deep.append(bytes({0x09}));
        QTest::newRow("nesting past the cap") << assemble(deep);
    }
    void refused()
    {
        QFETCH(QByteArray, list);
        QVERIFY(!BinaryPropertyList::parse(list));
    }
};

QTEST_MAIN(TestBinaryPropertyList)
#include "tst_binaryPropertyList.moc"
