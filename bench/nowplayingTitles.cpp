// Players with huge titles for bench/nowplaying-memory --titles: one player after another comes
// onto the session bus playing a track whose title is MEGABYTES long; then all leave. Prints the
// adapter's resident memory (its process ADAPTER_PID) before, with every player up, and a while
// after they have gone. Usage: nowplaying_titles ADAPTER_PID [PLAYERS] [MEGABYTES]
#include "fakes/FakeMprisPlayer.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

QByteArray residentKilobytes(const QString& pid)
{
    QFile status(u"/proc/" % pid % u"/status");
    if (!status.open(QIODevice::ReadOnly))
        return "gone";
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).simplified();
    return "?";
}

void wait(int millis)
{
    QEventLoop loop;
    QTimer::singleShot(millis, &loop, &QEventLoop::quit);
    loop.exec();
}

void report(const QString& pid, const char* moment)
{
    std::printf("%-34s %s\n", moment, residentKilobytes(pid).constData());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const QString pid = arguments.value(1);
    const int players = arguments.value(2, QStringLiteral("3")).toInt();
    const int megabytes = arguments.value(3, QStringLiteral("10")).toInt();
    if (pid.isEmpty() || players <= 0 || megabytes <= 0) {
        std::fputs("usage: nowplaying_titles ADAPTER_PID [PLAYERS] [MEGABYTES]\n", stderr);
        return 2;
    }
    report(pid, "before");
    std::vector<std::unique_ptr<FakeMprisPlayer>> up;
    for (int i = 0; i < players; ++i) {
        auto player = std::make_unique<FakeMprisPlayer>(u"titles" % QString::number(i));
        player->setMetadata(FakeMprisPlayer::track(QString::number(i), QString(megabytes * 1024 * 1024, QChar(u'a' + i)),
                                                   {QStringLiteral("Artist")}, QStringLiteral("Album"), 180000000));
        player->setPlaybackStatus(QStringLiteral("Playing"));
        up.push_back(std::move(player));
        wait(1500);
    }
    report(pid, "with every player up");
    up.clear();
    wait(3000);
    report(pid, "after they left");
    return 0;
}
