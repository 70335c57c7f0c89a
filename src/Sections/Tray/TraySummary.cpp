#include "Sections/Tray/TraySummary.h"

#include "Model/AppLanguage.h"
#include "Services/ByteCount.h"
#include "Services/Shelf.h"

QString TraySummary::russianNoun(qint64 count)
{
    const qint64 ten = count % 10;
    const qint64 hundred = count % 100;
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

QString TraySummary::of(const QList<QUrl>& files)
{
    qint64 total = 0;
    for (const QUrl& file : files)
        total += Shelf::bytes(file);
    return text(files.size(), total);
}
