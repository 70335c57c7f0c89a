#include "ArtworkFetcher.h"

#include "CoverCache.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>
#include <QUrl>

#include <csignal>
#include <sys/prctl.h>

namespace {

// Some players write every track's cover to the same file, so a file's cover is known by its
// address together with its size and modification time.
QString identity(const QString& url)
{
    if (ArtUrl::kindOf(url) != ArtUrl::Kind::File)
        return url;
    const QFileInfo info(QUrl(url).toLocalFile());
    return url % u'|' % QString::number(info.size()) % u'|'
        % QString::number(info.lastModified().toMSecsSinceEpoch());
}

} // namespace

ArtworkFetcher::ArtworkFetcher(QString fetcher, QObject* parent)
    : QObject(parent), fetcher_(fetcher.isEmpty() ? QCoreApplication::applicationFilePath() : std::move(fetcher))
{
}

QByteArray ArtworkFetcher::cover(const QString& url)
{
    const QString key = identity(url);
    if (key == key_)
        return bytes_;
    if (child_) {
        // Forgotten first, so that its end is not taken for the new cover's.
        QProcess* superseded = child_;
        child_.clear();
        superseded->kill();
    }
    key_ = key;
    bytes_.clear();
    incoming_.clear();
    switch (ArtUrl::kindOf(url)) {
    case ArtUrl::Kind::File:
        bytes_ = ArtUrl::readFile(url).value_or(QByteArray());
        break;
    case ArtUrl::Kind::Data:
        bytes_ = ArtUrl::decodeData(url).value_or(QByteArray());
        break;
    case ArtUrl::Kind::Remote:
        if (const auto kept = CoverCache::read(url.toStdString()))
            bytes_ = QByteArray::fromStdString(*kept);
        else
            download(url);
        break;
    case ArtUrl::Kind::Ignored:
        break;
    }
    return bytes_;
}

void ArtworkFetcher::download(const QString& url)
{
    auto* child = new QProcess(this);
    child_ = child;
    child->setProgram(fetcher_);
    child->setArguments({QStringLiteral("fetch"), url});
    child->setStandardErrorFile(QProcess::nullDevice());
    // The download ends with the adapter, however the adapter ends.
    child->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    // The whole download, headers included, within the limit.
    QTimer::singleShot(timeoutMillis, child, &QProcess::kill);
    connect(child, &QProcess::readyReadStandardOutput, this, [this, child] { take(child); });
    connect(child, &QProcess::finished, this, [this, child](int code, QProcess::ExitStatus status) {
        finish(child, status == QProcess::NormalExit && code == 0);
    });
    connect(child, &QProcess::errorOccurred, this, [this, child](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            finish(child, false);
    });
    child->start();
}

void ArtworkFetcher::take(QProcess* child)
{
    if (child != child_)
        return;
    // One byte past the cap is enough to know the cover is too large.
    incoming_ += child->read(ArtUrl::largestCover + 1 - incoming_.size());
    if (incoming_.size() > ArtUrl::largestCover) {
        incoming_.clear();
        child->kill();
    }
}

void ArtworkFetcher::finish(QProcess* child, bool ok)
{
    child->deleteLater();
    if (child != child_)
        return;
    child_.clear();
    if (ok) {
        incoming_ += child->read(ArtUrl::largestCover + 1 - incoming_.size());
        if (incoming_.size() <= ArtUrl::largestCover) {
            bytes_ = incoming_;
            // A remote cover's key is its address.
            CoverCache::write(key_.toStdString(), std::string_view(bytes_.constData(), size_t(bytes_.size())));
        }
    }
    incoming_.clear();
    Q_EMIT arrived();
}
