#include "Platform/OutputFile.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

enum class Move { done, taken, failed };

// Renames without replacing: renameat2's no-replace flag, or a hard link and an unlink where the
// file system lacks it (both refuse an existing target).
Move moveNoReplace(const QByteArray& from, const QByteArray& to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return Move::done;
    if (errno == EEXIST)
        return Move::taken;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return Move::failed;
    if (::link(from.constData(), to.constData()) != 0)
        return errno == EEXIST ? Move::taken : Move::failed;
    ::unlink(from.constData());
    return Move::done;
}

// The writer's file inside the scratch folder.
QString scratchName(const QString& extension)
{
    return QStringLiteral("output.") + extension;
}

} // namespace

OutputFile::OutputFile(const QByteArray& folder, const QByteArray& base, const QString& extension)
    : folder_(folder)
    , base_(base)
    , extension_(extension)
    , scratch_(std::make_unique<ScratchFolder>(folder))
{
    if (scratch_->valid())
        path_ = scratch_->filePath(scratchName(extension));
}

bool OutputFile::valid() const
{
    return scratch_->valid();
}

QByteArray OutputFile::candidate(const QByteArray& folder, const QByteArray& base, const QString& extension, int n,
                                 int longest)
{
    const QByteArray counter = n <= 1 ? QByteArray() : QByteArray(' ' + QByteArray::number(n));
    const QByteArray tail = extension.isEmpty() ? counter : QByteArray(counter + '.' + QFile::encodeName(extension));
    qsizetype kept = std::min(base.size(), std::max<qsizetype>(longest - tail.size(), 1));
    // Back to the start of a character, over at most the three bytes that can follow a lead byte.
    for (int step = 0; step < 3 && kept > 1 && kept < base.size() && (uchar(base[kept]) & 0xc0) == 0x80; ++step)
        --kept;
    const QByteArray file = base.left(kept) + tail;
    return folder.endsWith('/') ? QByteArray(folder + file) : QByteArray(folder + '/' + file);
}

QByteArray OutputFile::commit()
{
    if (!valid() || !QFile::exists(path_))
        return {};
    const QByteArray from = scratch_->place() + '/' + QFile::encodeName(scratchName(extension_));
    const long longest = ::pathconf(folder_.constData(), _PC_NAME_MAX);
    // Bounded so a folder that refuses every name still ends.
    for (int n = 1; n < 100000; ++n) {
        const QByteArray target = candidate(folder_, base_, extension_, n, longest > 0 ? int(longest) : NAME_MAX);
        switch (moveNoReplace(from, target)) {
        case Move::done:
            return target;
        case Move::taken:
            continue;
        case Move::failed:
            return {};
        }
    }
    return {};
}
