/*
 * Builds the summary line from a file count and a byte total. read() adds up the sizes on a worker
 * queue, then posts back to the application's thread to compose the text and hand it over.
 */
#include "Sections/Tray/TraySummary.h"

#include "Model/AppLanguage.h"
#include "Platform/LastingQueue.h"
#include "Services/ByteCount.h"
#include "Services/Shelf.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

QString TraySummary::russianNoun(qint64 count)
{
    const qint64 ten = count % 10;
    const qint64 hundred = count % 100;
    // The teens are the exception: 21 takes the first form and 22 the second, but 11 and 12 take
    // the last.
    if (ten == 1 && hundred != 11)
        return QStringLiteral("файл");
    if (ten >= 2 && ten <= 4 && (hundred < 12 || hundred > 14))
        return QStringLiteral("файла");
    return QStringLiteral("файлов");
}

QString TraySummary::text(qint64 count, qint64 total)
{
    const QString size = total >= 1 ? QStringLiteral(", ") + byteCountText(total) : QString();
    if (appLanguage() == QLatin1String("ru"))
        return QString::number(count) + QLatin1Char(' ') + russianNoun(count) + size;
    const QString files = count == 1 ? QStringLiteral("1 file") : QString::number(count) + QStringLiteral(" files");
    return files + size;
}

void TraySummary::read(const QList<QUrl>& files, QObject* context, std::function<void(const QString&)> done)
{
    static QThreadPool& queue = LastingQueue::make("quillmere.summary");
    // The task owns copies of the list and the callback, so the caller may change or drop its own
    // meanwhile. The context is tested only back on the main thread, just before the callback
    // runs.
    queue.start([files, context = QPointer<QObject>(context), done = std::move(done)] {
        qint64 total = 0;
        for (const QUrl& file : files)
            total += Shelf::bytes(file);
        // The words follow the language of the moment, which the main thread holds.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [context, done, count = files.size(), total] {
            if (context)
                done(text(count, total));
        }, Qt::QueuedConnection);
    });
}
