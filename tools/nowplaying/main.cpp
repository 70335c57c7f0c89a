#include "ArtworkFetcher.h"
#include "CoverCache.h"
#include "CoverDownload.h"
#include "Invocation.h"
#include "MprisPlayer.h"
#include "MprisWatcher.h"
#include "NowPlayingStream.h"
#include "Payload.h"
#include "PlayerCommand.h"
#include "StreamMessage.h"

#include "Platform/WholeFile.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QFile>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <memory>
#include <unistd.h>

namespace {

void complain(const QString& message)
{
    std::fputs(qPrintable(u"quillmere-nowplaying: " % message % u'\n'), stderr);
}

// The current track for "get": waits for a remote cover so that the snapshot carries it.
void printSnapshot(MprisWatcher& watcher, ArtworkFetcher& artwork, QIODevice& output)
{
    MprisPlayer* player = watcher.current();
    if (!player) {
        output.write(StreamMessage::snapshot(std::nullopt));
        QCoreApplication::exit(0);
        return;
    }
    const auto print = [player, &watcher, &artwork, &output] {
        PlayerState state = player->state();
        state.artwork = artwork.cover(player->artUrl());
        QJsonObject payload = Payload::build(state);
        // Tells the program that other sound may be a video's, which no snapshot would show.
        if (watcher.neverShownPlays())
            payload.insert(QStringLiteral("neverShownPlaying"), true);
        const bool hasTrack = payload.contains(QStringLiteral("title"));
        output.write(StreamMessage::snapshot(hasTrack ? std::optional<QJsonObject>(payload) : std::nullopt));
        QCoreApplication::exit(0);
    };
    artwork.cover(player->artUrl());
    if (artwork.pending())
        QObject::connect(&artwork, &ArtworkFetcher::arrived, &artwork, print);
    else
        print();
}

void runCommand(MprisWatcher& watcher, const Invocation& invocation)
{
    MprisPlayer* player = watcher.current(invocation.player);
    if (!player) {
        QCoreApplication::exit(0);
        return;
    }
    if (PlayerCommand::run(invocation, *player)) {
        QCoreApplication::exit(0);
        return;
    }
    complain(u"the player " % player->name() % u" did not take the command");
    QCoreApplication::exit(1);
}

// The cover's bytes on the output, for the adapter that asked for them.
[[noreturn]] void fetch(const QString& url, QIODevice& output)
{
    CoverDownload download;
    QObject::connect(&download, &CoverDownload::finished, &download, [&output](const QByteArray& cover) {
        QCoreApplication::exit(!cover.isEmpty() && output.write(cover) == cover.size() ? 0 : 1);
    });
    download.start(url);
    const int code = QCoreApplication::exec();
    // A download that a server holds up (header lines for ever) keeps the network's thread busy
    // past its abort, and an orderly end would wait for that thread for seconds more.
    std::_Exit(code);
}

} // namespace

int main(int argc, char** argv)
{
    // Large blocks (a player's message of megabytes, a cover) go back to the system when freed:
    // glibc otherwise raises this threshold past the first such block it frees, and keeps the
    // later ones in its heap for good.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    QCoreApplication app(argc, argv);
    const Invocation invocation = Invocation::parse(app.arguments().mid(1));
    if (!invocation.error.isEmpty()) {
        complain(invocation.error);
        std::fputs(qPrintable(Invocation::usage()), stderr);
        return 2;
    }
    // Unbuffered on the descriptor: every line reaches the reader as soon as it is written.
    QFile output;
    output.open(STDOUT_FILENO, QIODevice::WriteOnly | QIODevice::Unbuffered);
    if (invocation.kind == Invocation::Kind::Fetch)
        fetch(invocation.url, output);
    // The stream starts once with the program: what a cover's write cut short left goes then.
    if (const std::string cover = CoverCache::path(); invocation.kind == Invocation::Kind::Stream && !cover.empty())
        WholeFile::removeLeftovers(QString::fromStdString(cover));
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        complain(u"no session bus: " % bus.lastError().message());
        return 1;
    }
    MprisWatcher watcher(bus, invocation.shown);
    // The stream would otherwise wait for ever on a session that has ended.
    QObject::connect(&watcher, &MprisWatcher::busLost, &app, [] {
        complain(QStringLiteral("the session bus has gone"));
        QCoreApplication::exit(1);
    });
    ArtworkFetcher artwork;
    std::unique_ptr<NowPlayingStream> stream;
    switch (invocation.kind) {
    case Invocation::Kind::Stream:
        stream = std::make_unique<NowPlayingStream>(watcher, artwork, invocation.debounceMillis, output);
        break;
    case Invocation::Kind::Get:
        QObject::connect(&watcher, &MprisWatcher::ready, &app, [&] { printSnapshot(watcher, artwork, output); });
        break;
    case Invocation::Kind::Send:
    case Invocation::Kind::Seek:
        QObject::connect(&watcher, &MprisWatcher::ready, &app, [&] { runCommand(watcher, invocation); });
        break;
    case Invocation::Kind::Fetch:
        break;
    }
    // Started from the event loop, so that a result ready at once can still end the loop.
    QTimer::singleShot(0, &watcher, &MprisWatcher::start);
    return app.exec();
}
