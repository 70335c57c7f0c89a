#pragma once

#include <QJsonObject>
#include <QObject>
#include <QTimer>

class ArtworkFetcher;
class MprisWatcher;
class QIODevice;

// The "stream" command: one line when the watcher is ready, then one line per burst of changes.
// A line replaces the whole payload after a change of player; otherwise it carries only the
// keys that changed, removed ones as null. Nothing runs while nothing changes.
class NowPlayingStream : public QObject {
    Q_OBJECT
public:
    // Position reads that stay this close to the last reported timeline are not news.
    static constexpr qint64 timelineToleranceMicros = 300000;

    NowPlayingStream(MprisWatcher& watcher, ArtworkFetcher& artwork, int debounceMillis, QIODevice& output,
                     QObject* parent = nullptr);

private:
    void schedule();
    void publish();
    void write(const QByteArray& line);

    MprisWatcher& watcher_;
    ArtworkFetcher& artwork_;
    QIODevice& output_;
    QTimer debounce_;
    bool started_ = false;
    // The player whose payload was written last; empty when the last line showed nothing.
    QString player_;
    QJsonObject payload_;
};
