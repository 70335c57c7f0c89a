/*
 * Builds a one-thread pool and never deletes it: ~QThreadPool would wait for tasks.
 */
#include "Platform/LastingQueue.h"

#include <QThreadPool>

QThreadPool& LastingQueue::make(const char* name)
{
    auto* queue = new QThreadPool;
    queue->setMaxThreadCount(1);
    queue->setObjectName(QLatin1String(name));
    return *queue;
}
