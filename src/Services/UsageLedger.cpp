#include "Services/UsageLedger.h"

#include "Platform/LogFiles.h"
#include "Services/InternetTime.h"
#include "Services/LogLine.h"

#include <QSet>

#include <algorithm>
#include <cstring>

namespace {

constexpr qint64 dayMsecs = 86400000;
constexpr qint64 slotMsecs = 600000;
// Time-zone offsets change at quarter hours at the finest, so one offset serves a quarter hour.
constexpr qint64 quarterMsecs = 900000;

qint64 floorDiv(qint64 a, qint64 b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

std::optional<qint64> anyStamp(std::string_view text)
{
    if (auto stamp = InternetTime::read(text, InternetTime::Fraction::required))
        return stamp;
    return InternetTime::read(text, InternetTime::Fraction::forbidden);
}

} // namespace

// Today in local time: which ten-minute slot of it a moment falls in, by the moment's own local
// time, so the slots stay right on the days the clocks change.
class UsageLedger::Day {
public:
    explicit Day(const QDateTime& since) : since_(since.toMSecsSinceEpoch())
    {
        today_ = floorDiv(since_ + offsetAt(since_) * 1000, dayMsecs);
    }

    qint64 since() const { return since_; }

    std::optional<int> slot(qint64 moment) const
    {
        if (moment < since_)
            return std::nullopt;
        const qint64 local = moment + offsetAt(moment) * 1000;
        if (floorDiv(local, dayMsecs) != today_)
            return std::nullopt;
        return int((local - floorDiv(local, dayMsecs) * dayMsecs) / slotMsecs);
    }

private:
    int offsetAt(qint64 moment) const
    {
        const qint64 quarter = floorDiv(moment, quarterMsecs);
        if (quarter != quarter_) {
            quarter_ = quarter;
            offset_ = QDateTime::fromMSecsSinceEpoch(quarter * quarterMsecs, Qt::LocalTime).offsetFromUtc();
        }
        return offset_;
    }

    qint64 since_;
    qint64 today_ = 0;
    mutable qint64 quarter_ = std::numeric_limits<qint64>::min();
    mutable int offset_ = 0;
};

void UsageLedger::readLine(std::string_view line, Part& part, const QHash<QByteArray, qint64>* earlier, const Day& day) const
{
    if (const auto text = LogLine::timestampText(line)) {
        if (const auto stamp = anyStamp(*text)) {
            if (const auto slot = day.slot(*stamp))
                part.slots.set(size_t(*slot));
        }
    }
    if (format_ == Format::codex) {
        if (LogLine::find(line, "total_token_usage") == std::string_view::npos)
            return;
        if (const auto total = LogLine::codex(line))
            part.total = total;
        return;
    }
    if (LogLine::find(line, "\"usage\"") == std::string_view::npos)
        return;
    const auto found = LogLine::claude(line);
    if (!found)
        return;
    // Only a timestamp with a fraction of a second can exclude a line, as the logs write them.
    if (found->timestamp) {
        const auto stamp = InternetTime::read(*found->timestamp, InternetTime::Fraction::required);
        if (stamp && *stamp < day.since())
            return;
    }
    if (!found->messageId) {
        part.tokens += found->tokens;
        return;
    }
    QByteArray reply(found->messageId->data(), qsizetype(found->messageId->size()));
    reply += '\n';
    if (found->requestId)
        reply.append(found->requestId->data(), qsizetype(found->requestId->size()));
    if ((earlier && earlier->contains(reply)) || part.replies.contains(reply))
        return;
    part.replies.insert(reply, found->tokens);
}

void UsageLedger::readLines(std::string_view bytes, File& file, const Day& day) const
{
    if (!LogLine::validUtf8(bytes))
        file.lines.broken = true;
    if (file.lines.broken)
        return;
    size_t at = 0;
    while (at < bytes.size()) {
        const char* feed = static_cast<const char*>(std::memchr(bytes.data() + at, '\n', bytes.size() - at));
        const size_t end = feed ? size_t(feed - bytes.data()) : bytes.size();
        if (end > at)
            readLine(bytes.substr(at, end - at), file.lines, nullptr, day);
        at = end + 1;
    }
}

UsageCount UsageLedger::count(const QList<QByteArray>& roots, const QDateTime& since)
{
    const Day day(since);
    // A new day counts afresh: the date rules and the slots depend on it.
    if (day.since() != since_) {
        clear();
        since_ = day.since();
    }
    const qint64 sinceNanos = day.since() * 1000000;
    QHash<QByteArray, File> kept;
    bool changed = !last_;
    if (roots != roots_) {
        roots_ = roots;
        trees_.clear();
        for (const QByteArray& root : roots)
            trees_.push_back(std::make_unique<LogFiles::Tree>(root, "jsonl"));
    }
    // A file reached through two roots (one linked into the other) is one file.
    std::vector<const LogFiles::Entry*> entries;
    QSet<std::pair<quint64, quint64>> seen;
    for (const auto& tree : trees_)
        for (const LogFiles::Entry& entry : tree->list())
            if (entry.modified >= sinceNanos && !seen.contains({entry.device, entry.inode})) {
                seen.insert({entry.device, entry.inode});
                entries.push_back(&entry);
            }
    for (const LogFiles::Entry* listed : entries) {
        const LogFiles::Entry& entry = *listed;
        File file;
        if (auto known = files_.find(entry.path); known != files_.end() && known->device == entry.device
            && known->inode == entry.inode && entry.size >= known->read.end) {
            file = std::move(*known);
        }
        const bool unchanged = file.read.end == entry.size && file.modified == entry.modified && file.read.end > 0;
        if (!unchanged) {
            changed = true;
            // A file that grew is read on from its last line feed; any other change reads it whole.
            if (entry.size == file.read.end)
                file = File();
            const std::optional<std::string_view> tail = lines_.read(entry, file.read,
                [&](std::string_view whole) { readLines(whole, file, day); });
            if (!tail)
                continue;
            file.tail = Part();
            if (!LogLine::validUtf8(*tail))
                file.tail.broken = true;
            else if (!tail->empty() && !file.lines.broken)
                readLine(*tail, file.tail, &file.lines.replies, day);
            lines_.trim();
            file.device = entry.device;
            file.inode = entry.inode;
            file.modified = entry.modified;
        }
        kept.insert(entry.path, std::move(file));
    }
    changed = changed || kept.size() != files_.size();
    files_ = std::move(kept);
    if (changed)
        last_ = figures();
    return *last_;
}

UsageCount UsageLedger::figures() const
{
    UsageCount result;
    std::bitset<144> slots;
    // A reply copied into another log (a resumed session copies the replies before it) adds its
    // tokens once, from the first of the files by path that holds it, so the figures do not
    // depend on the order the files are found in; each file that holds tokens is a session.
    QList<QByteArray> paths = files_.keys();
    std::sort(paths.begin(), paths.end());
    QSet<QByteArray> counted;
    for (const QByteArray& path : std::as_const(paths)) {
        const File& file = *files_.constFind(path);
        if (file.lines.broken || file.tail.broken)
            continue;
        qint64 own = 0;
        qint64 fresh = 0;
        if (format_ == Format::codex) {
            own = fresh = file.tail.total.value_or(file.lines.total.value_or(0));
        } else {
            own = fresh = file.lines.tokens + file.tail.tokens;
            for (const QHash<QByteArray, qint64>* replies : {&file.lines.replies, &file.tail.replies}) {
                for (auto reply = replies->cbegin(); reply != replies->cend(); ++reply) {
                    own += reply.value();
                    const qsizetype before = counted.size();
                    counted.insert(reply.key());
                    if (counted.size() > before)
                        fresh += reply.value();
                }
            }
        }
        if (own >= 1) {
            result.tokens += fresh;
            result.sessions += 1;
        }
        slots |= file.lines.slots | file.tail.slots;
    }
    for (size_t slot = 0; slot < slots.size(); ++slot)
        if (slots.test(slot))
            result.slots.append(qint64(slot));
    return result;
}
