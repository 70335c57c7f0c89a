#include "Platform/Pasteboard.h"

#include "Platform/LastingQueue.h"
#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

void Pasteboard::readText(Selection selection, qint64 maxBytes, QObject* context,
                          std::function<void(const QString&)> done)
{
    // One at a time, so that pastes arrive in the order asked for; kept for the life of the
    // process, as a reading may still wait on its owner when the program ends.
    static QThreadPool& queue = LastingQueue::make("quillmere.paste");
    const Reading reading{std::nullopt, {}, maxBytes, {}, selection, Fetch::text};
    queue.start([this, reading, context = QPointer(context), done = std::move(done)] {
        const QString text = read(reading).text.value_or(QString());
        QMetaObject::invokeMethod(QCoreApplication::instance(), [context, done, text] {
            if (context)
                done(text);
        }, Qt::QueuedConnection);
    });
}
