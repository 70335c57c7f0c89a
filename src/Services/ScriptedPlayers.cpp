#include "Services/ScriptedPlayers.h"

#include "Platform/CoverFetch.h"
#include "Platform/LastingQueue.h"
#include "Platform/PlayerScript.h"
#include "Platform/RunningPlayers.h"
#include "Platform/ScriptHost.h"
#include "Services/CoverImage.h"
#include "Services/CoverPalette.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

#include <algorithm>
#include <cmath>

namespace {

const QString musicApp = QStringLiteral("com.apple.Music");
const QString spotifyApp = QStringLiteral("com.spotify.client");

// Polls and commands run one at a time, in order, on a queue of their own, so a command never
// waits behind a slow cover download. The queue lives as long as the process: a call that a
// player keeps waiting when this object ends is never waited for.
QThreadPool& scripts()
{
    static QThreadPool& queue = LastingQueue::make("quillmere.scripts");
    return queue;
}

} // namespace

ScriptedPlayers::ScriptedPlayers(QThreadPool& coverQueue, QObject* parent) : QObject(parent), coverQueue_(coverQueue) {}

const QStringList& ScriptedPlayers::players()
{
    static const QStringList list{musicApp, spotifyApp};
    return list;
}

bool ScriptedPlayers::anyRunning()
{
    return std::any_of(players().cbegin(), players().cend(),
                       [](const QString& app) { return RunningPlayers::shared().running(app); });
}

double ScriptedPlayers::number(const QString& text)
{
    bool ok = false;
    const double value = QString(text).replace(',', '.').trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0;
}

std::optional<ScriptedPlayers::Answer> ScriptedPlayers::read(const QString& app, const QString& text)
{
    const QStringList parts = text.split('\n');
    if (parts.size() < 5 || parts.first().isEmpty())
        return std::nullopt;
    Answer answer;
    answer.app = app;
    answer.title = parts.at(0);
    answer.artist = parts.at(1);
    answer.album = parts.at(2);
    answer.duration = number(parts.at(3)) / (app == spotifyApp ? 1000 : 1);
    answer.elapsed = number(parts.at(4));
    return answer;
}

void ScriptedPlayers::poll()
{
    QStringList running;
    for (const QString& app : players())
        if (RunningPlayers::shared().running(app))
            running << app;
    QPointer<ScriptedPlayers> self(this);
    ++polls_;
    scripts().start([host = ScriptHost::shared(), running, self] {
        std::optional<Answer> answer;
        for (const QString& app : running) {
            answer = read(app, host->ask(PlayerScript::poll(app)).value_or(QString()));
            if (answer)
                break;
        }
        QMetaObject::invokeMethod(QCoreApplication::instance(), [self, answer] {
            if (!self)
                return;
            --self->polls_;
            Q_EMIT self->answered(answer);
        }, Qt::QueuedConnection);
    });
}

void ScriptedPlayers::command(const QString& app, const QString& verb)
{
    scripts().start([host = ScriptHost::shared(), source = PlayerScript::command(app, verb)] { host->ask(source); });
}

void ScriptedPlayers::fetchCover(const QString& app)
{
    QPointer<ScriptedPlayers> self(this);
    coverQueue_.start([host = ScriptHost::shared(), app, self] {
        QImage image;
        if (app == musicApp) {
            const auto data = host->ask(PlayerScript::command(app, QStringLiteral("get raw data of artwork 1 of current track")));
            if (data && !data->isEmpty())
                image = CoverImage::decode(QByteArray::fromBase64(data->toLatin1()));
        } else if (const auto address = host->ask(PlayerScript::command(app, QStringLiteral("get artwork url of current track")))) {
            if (const auto bytes = CoverFetch::load(*address))
                image = CoverImage::decode(*bytes);
        }
        const QList<QColor> colors = image.isNull() ? QList<QColor>() : CoverPalette::extract(image);
        QMetaObject::invokeMethod(QCoreApplication::instance(), [self, app, image, colors] {
            if (self)
                Q_EMIT self->coverFetched(app, image, colors);
        }, Qt::QueuedConnection);
    });
}
