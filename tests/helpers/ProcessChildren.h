#pragma once

#include <QDir>
#include <QFile>
#include <QHash>
#include <QString>

// The processes whose parent is `parent`, with their names as the kernel keeps them (cut to 15
// characters), from /proc.
inline QHash<int, QString> childrenOf(qint64 parent)
{
    QHash<int, QString> found;
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat("/proc/" + entry + "/stat");
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        const qsizetype open = line.indexOf('(');
        const qsizetype close = line.lastIndexOf(')');
        const QList<QByteArray> fields = line.mid(close + 2).split(' ');
        if (open > 0 && close > open && fields.size() > 1 && fields[1].toLongLong() == parent)
            found.insert(entry.toInt(), QString::fromUtf8(line.mid(open + 1, close - open - 1)));
    }
    return found;
}
