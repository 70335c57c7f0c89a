#include "CoverDownload.h"

#include "ArtUrl.h"
#include "ArtworkFetcher.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <QUrl>

CoverDownload::CoverDownload(QObject* parent) : QObject(parent), network_(new QNetworkAccessManager(this)) {}

void CoverDownload::start(const QString& url)
{
    QNetworkReply* reply = network_->get(QNetworkRequest(QUrl(url)));
    // The body is taken as it comes and the network waits while this much is untaken, so that a
    // fast endless body cannot pile up in memory before the cap is seen.
    reply->setReadBufferSize(readBufferBytes);
    QTimer::singleShot(ArtworkFetcher::timeoutMillis, reply, &QNetworkReply::abort);
    // A declared length above the cap is refused at the headers, before any of the body comes.
    connect(reply, &QNetworkReply::metaDataChanged, this, [reply] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > ArtUrl::largestCover)
            reply->abort();
    });
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] { take(reply); });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { finish(reply); });
}

void CoverDownload::take(QNetworkReply* reply)
{
    // One byte past the cap is enough to know the cover is too large.
    incoming_ += reply->read(ArtUrl::largestCover + 1 - incoming_.size());
    if (incoming_.size() > ArtUrl::largestCover) {
        incoming_.clear();
        reply->abort();
    }
}

void CoverDownload::finish(QNetworkReply* reply)
{
    reply->deleteLater();
    QByteArray cover;
    if (reply->error() == QNetworkReply::NoError) {
        incoming_ += reply->read(ArtUrl::largestCover + 1 - incoming_.size());
        if (incoming_.size() <= ArtUrl::largestCover)
            cover = incoming_;
    }
    incoming_.clear();
    Q_EMIT finished(cover);
}
