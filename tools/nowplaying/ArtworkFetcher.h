#pragma once

#include "ArtUrl.h"

#include <QObject>
#include <QPointer>

class QNetworkAccessManager;
class QNetworkReply;

// The cover of the current track, read from the address the player gives. Only the latest
// address is kept, so memory stays at one cover however many tracks pass.
class ArtworkFetcher : public QObject {
    Q_OBJECT
public:
    static constexpr int timeoutMillis = 5000;
    // What the network may hold for a download before it waits for the fetcher to take it.
    static constexpr qint64 readBufferBytes = 64 * 1024;

    explicit ArtworkFetcher(QObject* parent = nullptr);

    // The cover at `url`: known at once for file and data addresses; for http and https empty
    // until the download ends, when `arrived()` is emitted. Empty when there is none.
    QByteArray cover(const QString& url);
    bool pending() const { return !reply_.isNull(); }

Q_SIGNALS:
    void arrived();

private:
    void download(const QString& url);
    void take(QNetworkReply* reply);
    void finish(QNetworkReply* reply);

    QNetworkAccessManager* network_ = nullptr;
    QPointer<QNetworkReply> reply_;
    QString key_;
    QByteArray bytes_;
    // The download's bytes so far; the cover only once it has ended within the cap.
    QByteArray incoming_;
};
