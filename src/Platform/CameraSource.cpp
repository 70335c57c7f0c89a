#include "Platform/CameraSource.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <unistd.h>

CameraSource::Permission CameraSource::probe(const QString& folder)
{
    const QStringList nodes = QDir(folder).entryList({QStringLiteral("video*")}, QDir::System | QDir::Files, QDir::Name);
    for (const QString& node : nodes) {
        // Opening a node starts no capture; it only asks the system whether we may.
        const int descriptor = ::open(QFile::encodeName(folder + u'/' + node).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (descriptor >= 0) {
            ::close(descriptor);
            return Permission::authorized;
        }
    }
    return nodes.isEmpty() ? Permission::restricted : Permission::denied;
}

int CameraSource::preferSixty(const QList<Format>& formats)
{
    int chosen = -1;
    for (int i = 0; i < formats.size(); ++i) {
        const Format& format = formats[i];
        if (format.size.width() < 480 || format.maxFrameRate < 59)
            continue;
        const qint64 area = qint64(format.size.width()) * format.size.height();
        if (chosen < 0 || area < qint64(formats[chosen].size.width()) * formats[chosen].size.height())
            chosen = i;
    }
    return chosen;
}

// The meta-object beside the helpers: a program that has the interface then has the helpers too,
// which only the camera module calls.
#include "moc_CameraSource.cpp"
