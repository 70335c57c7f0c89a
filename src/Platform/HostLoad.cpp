#include "Platform/HostLoad.h"

#include <QFile>

#include <algorithm>

namespace {

// The first line of `text` that starts with `key`, or an empty array.
QByteArray lineOf(const QByteArray& text, const QByteArray& key)
{
    for (const QByteArray& line : text.split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size());
    return {};
}

QByteArray readAll(const char* path)
{
    QFile file(QString::fromLatin1(path));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Both files are a few kilobytes; the bound keeps a strange file from being read whole.
    return file.read(1 << 16);
}

std::optional<qint64> kilobytes(const QByteArray& text, const QByteArray& key)
{
    const QList<QByteArray> words = lineOf(text, key).simplified().split(' ');
    bool ok = false;
    const qint64 value = words.value(0).toLongLong(&ok);
    if (!ok || value < 0)
        return std::nullopt;
    return value;
}

class ProcHostLoad final : public HostLoad {
public:
    std::optional<ProcessorTicks> ticks() override { return parseStat(readAll("/proc/stat")); }
    std::optional<double> memory() override { return parseMeminfo(readAll("/proc/meminfo")); }
};

} // namespace

std::optional<ProcessorTicks> HostLoad::parseStat(const QByteArray& text)
{
    const QList<QByteArray> words = lineOf(text, "cpu ").simplified().split(' ');
    // user nice system idle [iowait irq softirq ...]; kernels before 2.6 give only the first four.
    double counter[7] = {};
    int read = 0;
    for (; read < 7 && read < words.size(); ++read) {
        bool ok = false;
        counter[read] = double(words[read].toULongLong(&ok));
        if (!ok)
            break;
    }
    if (read < 4)
        return std::nullopt;
    const double busy = counter[0] + counter[1] + counter[2] + counter[5] + counter[6];
    return ProcessorTicks{busy, busy + counter[3] + counter[4]};
}

std::optional<double> HostLoad::parseMeminfo(const QByteArray& text)
{
    const auto total = kilobytes(text, "MemTotal:");
    const auto available = kilobytes(text, "MemAvailable:");
    if (!total || !available || *total == 0)
        return std::nullopt;
    return std::clamp(double(*total - *available) / double(*total), 0.0, 1.0);
}

HostLoad& HostLoad::system()
{
    static ProcHostLoad load;
    return load;
}
