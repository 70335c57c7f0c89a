#include "ArtworkFetcher.h"
#include "CoverCache.h"
#include "fakes/FakeCoverServer.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

namespace {

// A body whose every byte depends on its place, so that a cut or a reordering shows.
QByteArray pattern(qint64 size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = char(i * 7 % 251);
    return bytes;
}

// The adapter that downloads for the fetcher.
QString fetcherPath()
{
    return qEnvironmentVariable("QUILLMERE_BUILD") + QStringLiteral("/quillmere-nowplaying-qt");
}

} // namespace

class TestArtworkFetcher : public QObject {
    Q_OBJECT
    // Each test's own cache folder: the fetcher keeps its last cover there.
    std::optional<QTemporaryDir> cache_;

private Q_SLOTS:
    void init()
    {
        cache_.emplace();
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cache_->path()));
    }
    void downloadIsTakenOnlyWithinTheCap_data();
    void downloadIsTakenOnlyWithinTheCap();
    void endlessHeadersEndAtTheLimit();
    void lastCoverIsKeptForTheNextRun();
};

void TestArtworkFetcher::downloadIsTakenOnlyWithinTheCap_data()
{
    constexpr qint64 cap = ArtUrl::largestCover;
    QTest::addColumn<qint64>("bodyBytes"); // -1: an endless body
    QTest::addColumn<qint64>("declared");  // -1: none, the end of the connection ends the body
    QTest::addColumn<bool>("taken");
    QTest::newRow("small") << qint64(3000) << qint64(3000) << true;
    QTest::newRow("at the cap") << cap << cap << true;
    QTest::newRow("at the cap, undeclared") << cap << qint64(-1) << true;
    QTest::newRow("one byte over") << cap + 1 << cap + 1 << false;
    QTest::newRow("one byte over, undeclared") << cap + 1 << qint64(-1) << false;
    QTest::newRow("endless") << qint64(-1) << qint64(-1) << false;
    QTest::newRow("100 GB declared, nothing sent") << qint64(0) << qint64(100'000'000'000) << false;
}

void TestArtworkFetcher::downloadIsTakenOnlyWithinTheCap()
{
    QFETCH(qint64, bodyBytes);
    QFETCH(qint64, declared);
    QFETCH(bool, taken);
    const QByteArray body = pattern(qMax(bodyBytes, qint64(0)));
    FakeCoverServer server(bodyBytes < 0 ? std::nullopt : std::optional(body),
                           declared < 0 ? std::nullopt : std::optional(declared));
    QVERIFY(server.isListening());
    ArtworkFetcher fetcher(fetcherPath());
    QSignalSpy arrived(&fetcher, &ArtworkFetcher::arrived);
    QCOMPARE(fetcher.cover(server.url()), QByteArray());
    QVERIFY(fetcher.pending());
    // Before the download's time limit, which started with the call above: a refusal comes from
    // the size, not from the clock. Up to the limit, as a sanitized build on a busy machine takes
    // seconds over a cover at the cap.
    QVERIFY(arrived.wait(ArtworkFetcher::timeoutMillis - 500));
    QVERIFY(!fetcher.pending());
    QCOMPARE(fetcher.cover(server.url()), taken ? body : QByteArray());
    QCOMPARE(arrived.size(), 1);
}

// A server that sends header lines for ever is let go at the time limit: the download ends,
// and nothing reads from the server any more.
void TestArtworkFetcher::endlessHeadersEndAtTheLimit()
{
    FakeCoverServer server(std::nullopt, std::nullopt, FakeCoverServer::Endless::headers);
    QVERIFY(server.isListening());
    ArtworkFetcher fetcher(fetcherPath());
    QSignalSpy arrived(&fetcher, &ArtworkFetcher::arrived);
    QCOMPARE(fetcher.cover(server.url()), QByteArray());
    QVERIFY(arrived.wait(ArtworkFetcher::timeoutMillis + 1000));
    QVERIFY(!fetcher.pending());
    QCOMPARE(fetcher.cover(server.url()), QByteArray());
    const qint64 taken = server.sent();
    QTRY_VERIFY_WITH_TIMEOUT(server.poured(), 10000);
    // At most the one write that was under way.
    QVERIFY2(server.sent() - taken <= 1024 * 1024, qPrintable(QString::number(server.sent() - taken) + u" bytes more"));
}

// A snapshot is a run of the adapter of its own: the cover downloaded by one is there for the
// next without a download, while another address is downloaded.
void TestArtworkFetcher::lastCoverIsKeptForTheNextRun()
{
    const QByteArray body = pattern(3000);
    QString address;
    {
        FakeCoverServer server(body, body.size());
        address = server.url();
        ArtworkFetcher first(fetcherPath());
        QSignalSpy arrived(&first, &ArtworkFetcher::arrived);
        first.cover(address);
        QVERIFY(arrived.wait(ArtworkFetcher::timeoutMillis / 2));
        QCOMPARE(first.cover(address), body);
    }
    ArtworkFetcher next(fetcherPath());
    QCOMPARE(next.cover(address), body);
    QVERIFY(!next.pending());
    FakeCoverServer other(pattern(100), 100);
    QCOMPARE(next.cover(other.url() + "?2"), QByteArray());
    QVERIFY(next.pending());
    // A cover that no longer fits the cap is not read back.
    QFile kept(QString::fromStdString(CoverCache::path()));
    QVERIFY(kept.open(QIODevice::Append));
    kept.write(pattern(ArtUrl::largestCover));
    kept.close();
    QCOMPARE(ArtworkFetcher(fetcherPath()).cover(address), QByteArray());
}

QTEST_GUILESS_MAIN(TestArtworkFetcher)
#include "tst_artworkFetcher.moc"
