/*
 * Loads a cover's bytes by the scheme of its address. load() sends file addresses to readFile()
 * and http or https ones to download(), which runs an event loop of its own until the reply ends.
 * Both ask for at most one byte more than the cap, which tells a body of exactly the cap from a
 * larger one.
 */
#include "Platform/CoverFetch.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <QUrl>

namespace {

std::optional<QByteArray> readFile(const QUrl& url, qint64 cap)
{
    const QFileInfo info(url.toLocalFile());
    // A device or a pipe would never end; only a regular file of a cover's size is read.
    if (!info.isFile() || info.size() > cap)
        return std::nullopt;
    QFile file(info.filePath());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The file may have grown since its size was looked at, so the bytes read are measured again.
    const QByteArray bytes = file.read(cap + 1);
    if (bytes.size() > cap || !CoverFetch::isImage(bytes.left(16)))
        return std::nullopt;
    return bytes;
}

std::optional<QByteArray> download(const QUrl& url, qint64 cap, double timeout)
{
    QNetworkAccessManager network;
    QNetworkRequest request(url);
    // Redirects are followed, but not from https down to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = network.get(request);
    // Small reads, so that a fast endless body cannot pile up before the cap is seen.
    reply->setReadBufferSize(64 * 1024);
    QByteArray bytes;
    bool failed = false;
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    // The timer is not restarted when data arrives, so it bounds the whole download. abort() also
    // emits finished, which ends the loop.
    QObject::connect(&limit, &QTimer::timeout, &loop, [&] {
        failed = true;
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop, [&] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        // Ends early on a declared length; a body without one is caught by the count in readyRead.
        if (length.isValid() && length.toLongLong() > cap) {
            failed = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        // With a cap of 10 and 8 bytes held, at most 3 are read; the eleventh byte fails the
        // download.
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
    // Takes what the reply still holds once it has finished, also when the loop never had to run.
    if (!failed && reply->error() == QNetworkReply::NoError)
        bytes += reply->read(cap + 1 - bytes.size());
    const bool ok = !failed && reply->error() == QNetworkReply::NoError && bytes.size() <= cap && !bytes.isEmpty();
    delete reply;
    if (!ok)
        return std::nullopt;
    return bytes;
}

} // namespace

bool CoverFetch::isImage(const QByteArray& head)
{
    // The TIFF marks contain a zero byte, so they are given with their length. "WEBP" stands at
    // byte 8, after "RIFF" and a four-byte size.
    return head.startsWith("\x89PNG\r\n\x1a\n") || head.startsWith("\xff\xd8\xff") || head.startsWith("GIF8")
        || (head.startsWith("RIFF") && head.mid(8, 4) == "WEBP") || head.startsWith("BM")
        || head.startsWith(QByteArray("II*\0", 4)) || head.startsWith(QByteArray("MM\0*", 4));
}

std::optional<QByteArray> CoverFetch::load(const QString& address, qint64 cap, double timeout)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("file"))
        return readFile(url, cap);
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return download(url, cap, timeout);
    return std::nullopt;
}
