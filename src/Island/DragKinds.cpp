#include "Island/DragKinds.h"

#include "Platform/DataFolder.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMimeData>
#include <QPointer>
#include <QThreadPool>

#include <algorithm>

namespace DragKinds {

namespace {

// Queue for writing received files, one at a time.
QThreadPool& work()
{
    static QThreadPool* pool = [] {
        auto* made = new QThreadPool;
        made->setMaxThreadCount(1);
        return made;
    }();
    return *pool;
}

// The name the drag suggests for its data: the last part of the first URL it carries.
QString suggestedName(const QMimeData& data)
{
    for (const QUrl& url : data.urls()) {
        const QString name = url.fileName();
        if (!name.isEmpty())
            return name;
    }
    return {};
}

} // namespace

bool carriesFiles(const QStringList& types, const QList<QUrl>& urls)
{
    for (const QString& type : types)
        if (type.startsWith(QLatin1String("image/")))
            return true;
    if (!types.contains(fileList))
        return false;
    return std::any_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); });
}

bool carriesFiles(const QMimeData& data) { return !files(data).isEmpty() || receivable(data); }

QList<QUrl> files(const QMimeData& data)
{
    QList<QUrl> local;
    for (const QUrl& url : data.urls())
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            local.append(url);
    return local;
}

bool receivable(const QMimeData& data) { return data.hasImage(); }

bool receive(const QMimeData& data, std::function<void(const QUrl&)> each)
{
    if (!receivable(data))
        return false;
    const std::optional<QString> folder = inbox();
    if (!folder)
        return false;
    const QImage image = qvariant_cast<QImage>(data.imageData());
    if (image.isNull())
        return false;
    QString name = safeName(suggestedName(data), QStringLiteral("Dropped image.png"));
    name = QFileInfo(name).completeBaseName() + QStringLiteral(".png");
    QPointer<QObject> main(qApp);
    work().start([image, name, folder = *folder, each = std::move(each), main] {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, "PNG"))
            return;
        const std::optional<QString> path = writeNew(folder, name, bytes);
        if (!path || !main)
            return;
        QMetaObject::invokeMethod(main, [each, url = QUrl::fromLocalFile(*path)] { each(url); }, Qt::QueuedConnection);
    });
    return true;
}

std::optional<QString> inbox()
{
    const QString base = DataFolder::path();
    const QString folder = base + QStringLiteral("/Dropped");
    if (base.isEmpty() || !DataFolder::makePrivate(base) || !QDir().mkpath(folder))
        return std::nullopt;
    return folder;
}

QString safeName(const QString& suggested, const QString& fallback)
{
    QString name = suggested;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    name = name.section(QLatin1Char('/'), -1);
    name.remove(QChar(0));
    if (name.trimmed().isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return fallback;
    return name;
}

std::optional<QString> writeNew(const QString& folder, const QString& name, const QByteArray& bytes)
{
    const QFileInfo info(name);
    const QString base = info.completeBaseName();
    const QString suffix = info.suffix().isEmpty() ? QString() : QStringLiteral(".") + info.suffix();
    for (int number = 1; number < 10000; ++number) {
        const QString candidate = number == 1 ? name : QStringLiteral("%1 %2%3").arg(base).arg(number).arg(suffix);
        QFile file(QDir(folder).filePath(candidate));
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (file.exists())
                continue;
            return std::nullopt;
        }
        if (file.write(bytes) != bytes.size()) {
            file.remove();
            return std::nullopt;
        }
        return file.fileName();
    }
    return std::nullopt;
}

} // namespace DragKinds
