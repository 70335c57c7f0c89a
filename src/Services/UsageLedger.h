#pragma once

#include "Platform/LogFiles.h"
#include "Services/UsageCount.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>

#include <bitset>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

// Counts one agent's logs under its folders, remembering per file what it has read: a scan reads
// only what was appended since the last one, and the same figures come out as from reading
// every file whole. Files that changed before local midnight are not read, and a line longer than
// `LogFiles::Lines::maxLine` is passed over.
//
// Claude Code logs repeat a reply's usage on each of its content lines, and a resumed session
// copies earlier replies into its new log, so a reply (message id with request id) counts once
// across all of today's files, in every folder. A file reached through two folders (one linked to
// the other) is read once. Codex logs count with the last running total they report.
class UsageLedger {
public:
    enum class Format { claude, codex };
    explicit UsageLedger(Format format) : format_(format) {}

    // `since` is the local midnight that starts today.
    UsageCount count(const QList<QByteArray>& roots, const QDateTime& since);
    UsageCount count(const QByteArray& root, const QDateTime& since) { return count(QList<QByteArray>{root}, since); }

    // Forgets everything read, so the next count reads every file whole.
    void clear()
    {
        files_.clear();
        last_.reset();
    }

private:
    // What a stretch of whole lines (or the unfinished last line) gave.
    struct Part {
        // Tokens of lines that name no reply.
        qint64 tokens = 0;
        // Today's replies (message id with request id), each with the tokens its first line gave.
        QHash<QByteArray, qint64> replies;
        std::optional<qint64> total;
        std::bitset<144> slots;
        bool broken = false;
    };
    struct File {
        quint64 device = 0;
        quint64 inode = 0;
        qint64 modified = 0;
        LogFiles::Position read;
        Part lines;
        Part tail;
    };
    class Day;

    // A reply already in `earlier` or in `part` is not taken again.
    void readLine(std::string_view line, Part& part, const QHash<QByteArray, qint64>* earlier, const Day& day) const;
    void readLines(std::string_view bytes, File& file, const Day& day) const;
    // The figures of the files read.
    UsageCount figures() const;

    Format format_;
    qint64 since_ = 0;
    QHash<QByteArray, File> files_;
    // The figures of the last count, while no file has changed since.
    std::optional<UsageCount> last_;
    // The files under the roots counted last, kept up to date between counts.
    QList<QByteArray> roots_;
    std::vector<std::unique_ptr<LogFiles::Tree>> trees_;
    LogFiles::Lines lines_;
};
