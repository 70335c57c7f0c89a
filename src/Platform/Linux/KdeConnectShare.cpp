#include "Platform/Linux/KdeConnectShare.h"

#include "Platform/ChildTie.h"
#include "Platform/LastingQueue.h"
#include "Platform/ToolChild.h"

#include <QStandardPaths>
#include <QThreadPool>

namespace {

// The most of the device listing that is parsed; a real one is a few lines.
constexpr qsizetype largestListing = 64 * 1024;
// A client passes a file to the service and ends; one still running after this is ended, so it
// never holds the files after it.
constexpr double handoverSeconds = 20;

} // namespace

KdeConnectShare::KdeConnectShare(QString program, QThreadPool* queue)
    : program_(std::move(program)), queue_(queue ? queue : &LastingQueue::make("quillmere.share"))
{
}

void KdeConnectShare::refresh()
{
    if (program_.isEmpty() || look_)
        return;
    auto* look = new QProcess(this);
    look_ = look;
    ChildTie::tie(*look);
    look->setStandardInputFile(QProcess::nullDevice());
    connect(look, &QProcess::finished, this, [this, look](int code, QProcess::ExitStatus status) {
        look->deleteLater();
        const QList<Device> seen = status == QProcess::NormalExit && code == 0
            ? parseDevices(look->readAllStandardOutput().left(largestListing))
            : QList<Device>();
        if (seen == devices_)
            return;
        devices_ = seen;
        Q_EMIT changed();
    });
    connect(look, &QProcess::errorOccurred, look, [look](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            look->deleteLater();
    });
    look->start(program_, {QStringLiteral("--list-available"), QStringLiteral("--id-name-only")});
}

void KdeConnectShare::send(const QString& device, const QList<QUrl>& files)
{
    if (program_.isEmpty())
        return;
    queue_->start([program = program_, device, files] {
        for (const QUrl& file : files) {
            if (file.isLocalFile())
                ToolChild::run(program, {QStringLiteral("--device"), device, QStringLiteral("--share"), file.toLocalFile()},
                    handoverSeconds);
        }
    });
}

ShareService& ShareService::system()
{
    static KdeConnectShare share(QStandardPaths::findExecutable(QStringLiteral("kdeconnect-cli")));
    return share;
}
