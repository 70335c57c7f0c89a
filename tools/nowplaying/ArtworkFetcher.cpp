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
    incoming_.clear();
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
    // The body is taken as it comes and the network waits while this much is untaken, so that a
    // fast endless body cannot pile up in memory before the cap is seen.
    reply->setReadBufferSize(readBufferBytes);
    // A whole-download limit: a server that trickles bytes must not hold a snapshot forever.
    QTimer::singleShot(timeoutMillis, reply, &QNetworkReply::abort);
    // A declared length above the cap is refused at the headers, before any of the body comes.
    connect(reply, &QNetworkReply::metaDataChanged, this, [reply] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > ArtUrl::largestCover)
            reply->abort();
    });
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] { take(reply); });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { finish(reply); });
}

void ArtworkFetcher::take(QNetworkReply* reply)
{
    if (reply != reply_)
        return;
    // One byte past the cap is enough to know the cover is too large.
    incoming_ += reply->read(ArtUrl::largestCover + 1 - incoming_.size());
    if (incoming_.size() > ArtUrl::largestCover) {
        incoming_.clear();
        reply->abort();
    }
}

void ArtworkFetcher::finish(QNetworkReply* reply)
{
    reply->deleteLater();
    if (reply != reply_)
        return;
    reply_.clear();
    if (reply->error() == QNetworkReply::NoError) {
        incoming_ += reply->read(ArtUrl::largestCover + 1 - incoming_.size());
        if (incoming_.size() <= ArtUrl::largestCover)
            bytes_ = incoming_;
    }
    incoming_.clear();
    Q_EMIT arrived();
}
