#pragma once

#include "ArtUrl.h"

#include <QObject>
#include <QPointer>

class QProcess;

// The cover of the current track, read from the address the player gives. Only the latest
// address is kept, so memory stays at one cover however many tracks pass. An http(s) cover is
// downloaded by a child of the adapter (its "fetch" command), which is ended at the time limit
// whatever the server does: a server that sends header lines for ever keeps Qt's network
// thread reading past any abort. The last one downloaded is kept on disk (CoverCache), so the
// next run does not download it again.
class ArtworkFetcher : public QObject {
    Q_OBJECT
public:
    static constexpr int timeoutMillis = 5000;

    // `fetcher`: the adapter that downloads (by default this very program).
    explicit ArtworkFetcher(QString fetcher = {}, QObject* parent = nullptr);

    // The cover at `url`: known at once for file and data addresses; for http and https empty
    // until the download ends, when `arrived()` is emitted. Empty when there is none.
    QByteArray cover(const QString& url);
    bool pending() const { return !child_.isNull(); }

Q_SIGNALS:
    void arrived();

private:
    void download(const QString& url);
    void take(QProcess* child);
    void finish(QProcess* child, bool ok);

    QString fetcher_;
    QPointer<QProcess> child_;
    QString key_;
    QByteArray bytes_;
    // The download's bytes so far; the cover only once it has ended within the cap.
    QByteArray incoming_;
};
