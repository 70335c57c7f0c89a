#include "ArtworkFetcher.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

ArtworkFetcher::ArtworkFetcher(QObject* parent) : QObject(parent) {}

QByteArray ArtworkFetcher::cover(const QString& url)
{
    if (url == url_)
        return bytes_;
    if (reply_) {
        // Forgotten first, so that its end is not taken for the new cover's.
        QNetworkReply* superseded = reply_;
        reply_.clear();
        superseded->abort();
    }
    url_ = url;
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
    QNetworkRequest request{QUrl(url)};
    request.setTransferTimeout(timeoutMillis);
    QNetworkReply* reply = network_->get(request);
    reply_ = reply;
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
