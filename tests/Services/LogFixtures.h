#pragma once

#include "Services/UsageLedger.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>

// Agent logs for the usage tests: lines in the two formats and a home folder to hold them.
// (Kept apart from the test's source: the raw strings in them confuse moc.)
namespace LogFixtures {

inline void setZone(const char* zone)
{
    qputenv("TZ", zone);
    tzset();
}

inline QDateTime local(int year, int month, int day, int hour = 0, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), Qt::LocalTime);
}

// 2026-03-02 in the test's zone (UTC unless a test says otherwise).
inline QDateTime midnight() { return local(2026, 3, 2); }

inline QByteArray claudeLog(const QString& stamp, int input, int output, const QString& id = {}, const QString& request = {})
{
    QString line = R"({"type":"assistant","message":{"role":"assistant",)";
    if (!id.isEmpty())
        line += QString(R"("id":"%1",)").arg(id);
    line += QString(R"("content":[{"type":"text","text":"a \"quoted\" usage\nline"}],"usage":{"input_tokens":%1,"output_tokens":%2,"cache_read_input_tokens":9000}})")
                .arg(input)
                .arg(output);
    if (!request.isEmpty())
        line += QString(R"(,"requestId":"%1")").arg(request);
    line += QString(R"(,"timestamp":"%1"})").arg(stamp);
    return line.toUtf8() + '\n';
}

// A Claude Code line (its line feed after) made `length` bytes long by padding its text.
inline QByteArray padded(QByteArray line, qint64 length)
{
    line.insert(line.indexOf("line\""), QByteArray(length - (line.size() - 1), 'x'));
    return line;
}

inline QByteArray codexLog(const QString& stamp, int input, int output)
{
    return QString(R"({"timestamp":"%1","type":"event_msg","payload":{"type":"token_count","info":{"total_token_usage":{"input_tokens":%2,"cached_input_tokens":5,"output_tokens":%3},"last_token_usage":{"input_tokens":1,"output_tokens":1}}}})")
               .arg(stamp)
               .arg(input)
               .arg(output)
               .toUtf8()
        + '\n';
}

// A home folder with agent logs in it, each file dated as the test says.
struct Home {
    QTemporaryDir dir;
    QString claude() const { return dir.path() + "/.claude/projects"; }
    QString codex() const { return dir.path() + "/.codex/sessions"; }

    QString write(const QString& path, const QByteArray& bytes, const QDateTime& modified, QIODevice::OpenMode mode = QIODevice::WriteOnly)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        if (!file.open(mode))
            return {};
        file.write(bytes);
        file.close();
        touch(path, modified);
        return path;
    }
    static void touch(const QString& path, const QDateTime& modified)
    {
        const timespec when{modified.toSecsSinceEpoch(), 0};
        const timespec times[2] = {when, when};
        utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0);
    }
};

inline UsageCount countOf(UsageLedger::Format format, const QString& root, const QDateTime& since = midnight())
{
    UsageLedger ledger(format);
    return ledger.count(QFile::encodeName(root), since);
}

inline QList<qint64> range(qint64 from, qint64 to)
{
    QList<qint64> slots;
    for (qint64 slot = from; slot <= to; ++slot)
        slots.append(slot);
    return slots;
}

// A Claude Code line of 3 tokens whose first member is the string `text` (written as in JSON).
inline QByteArray longTextLine(const QByteArray& text)
{
    return R"({"t":")" + text + R"(","message":{"usage":{"input_tokens":3}}})";
}
// Each escape JSON has.
inline constexpr const char* escapes = R"(\"q\" \\ \/ \b\f\n\r\t \u00e9)";

// A line with an escape JSON does not have.
inline constexpr const char* badEscapeLine = R"({"a":"\q","message":{"usage":{}}})";
// Escapes, nesting and a decoy usage object deeper in the message: 4 + 6 tokens.
inline constexpr const char* escapedLine = R"({"x":[{"y":"\"\\\u00e9"},null,true,-0.5e-3],"message":{"content":{"usage":{"input_tokens":99}},"usage":{"input_tokens":4,"output_tokens":6}}})";

} // namespace LogFixtures
