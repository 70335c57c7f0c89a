#pragma once

#include <QObject>

class QNetworkAccessManager;
class QNetworkReply;

// One cover downloaded over http(s) within the cover's cap and ArtworkFetcher's time limit: what
// the adapter's fetch child runs (ArtworkFetcher starts it, and ends it at the limit), so that a
// server that never lets the network's thread go holds up only that child.
class CoverDownload : public QObject {
    Q_OBJECT
public:
    // What the network may hold for a download before it waits for it to be taken.
    static constexpr qint64 readBufferBytes = 64 * 1024;

    explicit CoverDownload(QObject* parent = nullptr);
    void start(const QString& url);

Q_SIGNALS:
    // The cover's bytes; empty when there is none within the cap and the limit.
    void finished(const QByteArray& cover);

private:
    void take(QNetworkReply* reply);
    void finish(QNetworkReply* reply);

    QNetworkAccessManager* network_;
    QByteArray incoming_;
};
