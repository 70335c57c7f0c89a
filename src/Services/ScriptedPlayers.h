#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

class QThreadPool;

// The players the now-playing adapter may not see (the Music application, Spotify), asked
// directly by script through ScriptHost: which one plays and what, its cover, and its playback
// commands. It keeps no track of its own; every answer is handed back on the main thread by a
// signal, for Media to decide what shows. Its calls run on queues that outlive it, each with its
// own share of the script host: ending it never waits for a player, and what a call answers
// after the end finds no one and is dropped. Main thread only.
class ScriptedPlayers final : public QObject {
    Q_OBJECT
public:
    // A playing player's track, read as that player gives it.
    struct Answer {
        QString app;
        QString title;
        QString artist;
        QString album;
        double duration = 0;
        double elapsed = 0;
    };

    // Covers are fetched on `coverQueue`, which Media decodes its own covers on too, so only one
    // cover is decoded at a time; it lives as long as the process, as a download under way is
    // never waited for.
    explicit ScriptedPlayers(QThreadPool& coverQueue, QObject* parent = nullptr);

    // The players asked, in order of priority.
    static const QStringList& players();
    // Whether any of them runs.
    static bool anyRunning();
    // A number a player script answers: a decimal comma reads as a point; what does not parse,
    // or is not finite, is 0.
    static double number(const QString& text);
    // The track in a poll's answer: five lines at least, the first one not empty; none otherwise.
    static std::optional<Answer> read(const QString& app, const QString& text);

    // Asks the running players in order whether one plays; `answered` says which, if any.
    void poll();
    // Whether a poll is on its way (queued, running, or its answer not yet handed back).
    bool polling() const { return polls_ > 0; }
    // Sends `verb` to `app`; its result is ignored.
    void command(const QString& app, const QString& verb);
    // Fetches the cover of `app`'s current track; `coverFetched` hands it back.
    void fetchCover(const QString& app);

Q_SIGNALS:
    // The first running player that plays, or none.
    void answered(const std::optional<ScriptedPlayers::Answer>& answer);
    // The cover `app` gave, null when it gave none, and its colours.
    void coverFetched(const QString& app, const QImage& image, const QList<QColor>& colors);

private:
    int polls_ = 0;
    QThreadPool& coverQueue_;
};
