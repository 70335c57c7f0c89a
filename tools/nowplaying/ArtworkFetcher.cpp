#include "ArtworkFetcher.h"

#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <QUrl>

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

ArtworkFetcher::ArtworkFetcher(QObject* parent) : QObject(parent) {}

QByteArray ArtworkFetcher::cover(const QString& url)
{
    const QString key = identity(url);
    if (key == key_)
        return bytes_;
    if (reply_) {
        // Forgotten first, so that its end is not taken for the new cover's.
        QNetworkReply* superseded = reply_;
        reply_.clear();
        superseded->abort();
    }
    key_ = key;
    bytes_.clear();
    switch (ArtUrl::kindOf(url)) {
    case ArtUrl::Kind::File:
        bytes_ = ArtUrl::readFile(url).value_or(QByteArray());
        break;
    case ArtUrl::Kind::Data:
        bytes_ = ArtUrl::decodeData(url).value_or(QByteArray());
        break;
    case ArtUrl::Kind::Remote:
        download(url);
        break;
    case ArtUrl::Kind::Ignored:
        break;
    }
    return bytes_;
}

void ArtworkFetcher::download(const QString& url)
{
    if (!network_)
        network_ = new QNetworkAccessManager(this);
    QNetworkReply* reply = network_->get(QNetworkRequest(QUrl(url)));
    reply_ = reply;
    // A whole-download limit: a server that trickles bytes must not hold a snapshot forever.
    QTimer::singleShot(timeoutMillis, reply, &QNetworkReply::abort);
    // Stop as soon as the cover is known to be too large, before its bytes pile up.
    const auto tooLarge = [reply](qint64 received, qint64 total) {
        if (received > ArtUrl::largestCover || total > ArtUrl::largestCover)
            reply->abort();
    };
    connect(reply, &QNetworkReply::downloadProgress, this, tooLarge);
    connect(reply, &QNetworkReply::finished, this, [this, reply] { finish(reply); });
}

void ArtworkFetcher::finish(QNetworkReply* reply)
{
    reply->deleteLater();
    if (reply != reply_)
        return;
    reply_.clear();
    if (reply->error() == QNetworkReply::NoError) {
        const QByteArray bytes = reply->read(ArtUrl::largestCover + 1);
        if (bytes.size() <= ArtUrl::largestCover)
            bytes_ = bytes;
    }
    Q_EMIT arrived();
}
