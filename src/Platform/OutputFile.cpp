#include "Platform/OutputFile.h"

#include <QFile>

#include <cerrno>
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

QByteArray OutputFile::candidate(const QByteArray& folder, const QByteArray& base, const QString& extension, int n)
{
    const QByteArray name = n <= 1 ? base : QByteArray(base + ' ' + QByteArray::number(n));
    const QByteArray file = extension.isEmpty() ? name : QByteArray(name + '.' + QFile::encodeName(extension));
    return folder.endsWith('/') ? QByteArray(folder + file) : QByteArray(folder + '/' + file);
}

QByteArray OutputFile::commit()
{
    if (!valid() || !QFile::exists(path_))
        return {};
    const QByteArray from = scratch_->place() + '/' + QFile::encodeName(scratchName(extension_));
    // Bounded so a folder that refuses every name still ends.
    for (int n = 1; n < 100000; ++n) {
        const QByteArray target = candidate(folder_, base_, extension_, n);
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
