#include "Services/ScriptedPlayers.h"

#include "Platform/CoverFetch.h"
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

} // namespace

ScriptedPlayers::ScriptedPlayers(QThreadPool& coverQueue, QObject* parent)
    : QObject(parent), queue_(new QThreadPool(this)), coverQueue_(coverQueue)
{
    queue_->setMaxThreadCount(1);
}

ScriptedPlayers::~ScriptedPlayers()
{
    // Work not yet begun is dropped. A script call under way holds the script host, so the end
    // waits for it, at most the call's own time limit; what it answers finds no one and is dropped.
    queue_->clear();
    queue_->waitForDone();
}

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
    ScriptHost* host = &ScriptHost::shared();
    QPointer<ScriptedPlayers> self(this);
    ++polls_;
    queue_->start([host, running, self] {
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
    ScriptHost* host = &ScriptHost::shared();
    const QString source = PlayerScript::command(app, verb);
    queue_->start([host, source] { host->ask(source); });
}

void ScriptedPlayers::fetchCover(const QString& app)
{
    ScriptHost* host = &ScriptHost::shared();
    QPointer<ScriptedPlayers> self(this);
    coverQueue_.start([host, app, self] {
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
