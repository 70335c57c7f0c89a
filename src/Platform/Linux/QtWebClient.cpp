#include "Platform/Linux/QtWebClient.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

QtWebClient::QtWebClient() : network_(new QNetworkAccessManager(this)) {}

quint64 QtWebClient::get(const QUrl& url, Answered answered)
{
    const quint64 number = ++last_;
    QNetworkReply* reply = network_->get(QNetworkRequest(url));
    replies_.insert(number, reply);
    connect(reply, &QNetworkReply::finished, this, [this, number, reply, answered = std::move(answered)] {
        reply->deleteLater();
        if (!replies_.remove(number))
            return;
        // An error status is an answer too (its page simply lacks what was asked for); only the
        // errors below the content ones mean that no server answered.
        if (reply->error() != QNetworkReply::NoError && reply->error() < QNetworkReply::ContentAccessDenied)
            return answered(std::nullopt);
        answered(reply->readAll());
    });
    return number;
}

void QtWebClient::abort(quint64 number)
{
    if (QNetworkReply* reply = replies_.take(number))
        reply->abort();
}

std::optional<QByteArray> QtWebClient::download(const QUrl& url, qint64 cap, double timeout)
{
    QNetworkAccessManager network;
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = network.get(request);
    // Small reads, so that a fast endless body cannot pile up before the cap is seen.
    reply->setReadBufferSize(64 * 1024);
    QByteArray bytes;
    bool failed = false;
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, [&] {
        failed = true;
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop, [&] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > cap) {
            failed = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        bytes += reply->read(cap + 1 - bytes.size());
        if (bytes.size() > cap) {
            failed = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    limit.start(int(timeout * 1000));
    if (!reply->isFinished())
        loop.exec();
    if (!failed && reply->error() == QNetworkReply::NoError)
        bytes += reply->read(cap + 1 - bytes.size());
    const bool ok = !failed && reply->error() == QNetworkReply::NoError && bytes.size() <= cap && !bytes.isEmpty();
    delete reply;
    if (!ok)
        return std::nullopt;
    return bytes;
}

extern "C" Q_DECL_EXPORT QObject* quillmereWebClient() { return new QtWebClient; }

extern "C" Q_DECL_EXPORT std::optional<QByteArray> quillmereDownload(const QUrl& url, qint64 cap, double timeout)
{
    return QtWebClient::download(url, cap, timeout);
}
