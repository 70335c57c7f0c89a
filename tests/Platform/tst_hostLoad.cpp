/*
 * Checks how processor and memory load are worked out from text laid out like the kernel's stat
 * and meminfo files. Table rows feed short samples to HostLoad::parseStat and
 * HostLoad::parseMeminfo, where an empty optional means the text gave no usable figures. The last
 * test goes through the shared HostLoad instead, so it needs a machine that supplies both
 * readings.
 */
#include "Platform/HostLoad.h"

#include <QtTest>

Q_DECLARE_METATYPE(std::optional<ProcessorTicks>)
Q_DECLARE_METATYPE(std::optional<double>)

class TestHostLoad : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void stat_data()
    {
        QTest::addColumn<QByteArray>("text");
        // Busy ticks come first, then the total. In the first row busy is 100+20+30+6+7 = 163, and
        // idle 400 with iowait 50 brings the total to 613; the 8 steal ticks are in neither.
        QTest::addColumn<std::optional<ProcessorTicks>>("ticks");
        // user nice system idle iowait irq softirq steal guest guest_nice
        QTest::newRow("today's kernel") << QByteArray("cpu  100 20 30 400 50 6 7 8 0 0\ncpu0 1 2 3 4 5 6 7 8 0 0\nintr 1\n")
                                        << std::optional(ProcessorTicks{163, 613});
        QTest::newRow("four counters") << QByteArray("cpu 10 0 5 85\n") << std::optional(ProcessorTicks{15, 100});
        QTest::newRow("not the first line") << QByteArray("intr 5\ncpu 1 1 1 1\n") << std::optional(ProcessorTicks{3, 4});
        // The label must match whole: "cpu0" counts one processor and must not pass for the sum of
        // them all.
        QTest::newRow("one processor's line only") << QByteArray("cpu0 1 2 3 4\n") << std::optional<ProcessorTicks>();
        QTest::newRow("three counters") << QByteArray("cpu 1 2 3\n") << std::optional<ProcessorTicks>();
        QTest::newRow("not numbers") << QByteArray("cpu a b c d\n") << std::optional<ProcessorTicks>();
        QTest::newRow("negative") << QByteArray("cpu 1 -2 3 4\n") << std::optional<ProcessorTicks>();
        QTest::newRow("empty") << QByteArray() << std::optional<ProcessorTicks>();
        // This counter fits an unsigned 64-bit integer but not a signed one.
        QTest::newRow("64-bit counters") << QByteArray("cpu 18446744073709551615 0 0 0\n")
                                         << std::optional(ProcessorTicks{18446744073709551615.0, 18446744073709551615.0});
    }
    void stat()
    {
        QFETCH(QByteArray, text);
        QFETCH(std::optional<ProcessorTicks>, ticks);
        QCOMPARE(HostLoad::parseStat(text), ticks);
    }

    void meminfo_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<std::optional<double>>("used");
        // 1 - 12000000/16000000 = 0.25; MemFree has no part in it.
        QTest::newRow("a quarter used") << QByteArray("MemTotal:       16000000 kB\nMemFree:  100 kB\nMemAvailable:   12000000 kB\n")
                                        << std::optional(0.25);
        QTest::newRow("all used") << QByteArray("MemTotal: 100 kB\nMemAvailable: 0 kB\n") << std::optional(1.0);
        // 1 - 150/100 would be -0.5, so the share is held at 0.
        QTest::newRow("more available than there is") << QByteArray("MemTotal: 100 kB\nMemAvailable: 150 kB\n")
                                                       << std::optional(0.0);
        // A zero total cannot be divided by, so there is no answer rather than 0.
        QTest::newRow("zero total") << QByteArray("MemTotal: 0 kB\nMemAvailable: 0 kB\n") << std::optional<double>();
        QTest::newRow("no available line") << QByteArray("MemTotal: 100 kB\nMemFree: 50 kB\n") << std::optional<double>();
        QTest::newRow("garbage") << QByteArray("MemTotal: lots\nMemAvailable: 5 kB\n") << std::optional<double>();
        QTest::newRow("empty") << QByteArray() << std::optional<double>();
    }
    void meminfo()
    {
        QFETCH(QByteArray, text);
        QFETCH(std::optional<double>, used);
        QCOMPARE(HostLoad::parseMeminfo(text), used);
    }

    // The machine's own files read.
    void system()
    {
        const auto ticks = HostLoad::shared().ticks();
        QVERIFY(ticks);
        QVERIFY(ticks->total >= ticks->busy);
        const auto used = HostLoad::shared().memory();
        QVERIFY(used);
        QVERIFY(*used > 0 && *used <= 1);
    }
};

QTEST_MAIN(TestHostLoad)
#include "tst_hostLoad.moc"
