#pragma once

#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QThreadPool>
#include <QUrl>

#include <functional>
#include <list>

// Thumbnails of files, made off the main thread on a small pool and kept in a cache bounded by
// its total pixels (the least recently used go first). Requests for a file that is already being
// thumbnailed join that job. A file for which no thumbnail could be made is not remembered, so
// it is tried again next time.
class Thumbnails : public QObject {
    Q_OBJECT
public:
    // One thumbnail fits within side × side pixels (120 points at scale 2), whatever size shows it.
    static constexpr int side = 240;
    // About 600 thumbnails of full size.
    static constexpr qint64 defaultBudget = qint64(side) * side * 600;

    static Thumbnails& shared();
    explicit Thumbnails(qint64 pixelBudget = defaultBudget, QObject* parent = nullptr);
    ~Thumbnails() override;

    // The cached thumbnail of `file` (now the most recently used), or null.
    QImage cached(const QUrl& file);
    // `done` gets the thumbnail on the main thread, or a null image when none can be made; it is
    // not called once `context` is gone.
    void request(const QUrl& file, QObject* context, std::function<void(const QImage&)> done);

    qint64 cachedPixels() const { return pixels_; }
    // Jobs started so far (each makes one thumbnail).
    int jobsStarted() const { return jobs_; }
    void waitForDone() { pool_.waitForDone(); }

    // Makes the thumbnail of a regular local file on the calling thread: the desktop's thumbnail
    // cache when it holds a current one, else the image (HEIC through libheif), a PDF's first
    // page, a video's frame or an audio file's cover. Null for anything else.
    static QImage make(const QString& path);
    // The same by the bytes of the path, which need not be UTF-8.
    static QImage make(const QByteArray& path);

private:
    struct Waiter {
        QPointer<QObject> context;
        std::function<void(const QImage&)> done;
    };
    struct Entry {
        QImage image;
        std::list<QString>::iterator use;
    };
    void finished(const QString& key, const QImage& image);

    qint64 budget_;
    qint64 pixels_ = 0;
    int jobs_ = 0;
    std::list<QString> uses_; // most recent first
    QHash<QString, Entry> cache_;
    QHash<QString, QList<Waiter>> pending_;
    QThreadPool pool_;
};
