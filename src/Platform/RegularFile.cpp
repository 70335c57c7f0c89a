#include "Platform/RegularFile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

RegularFile::Contents RegularFile::read(const QString& path, qint64 limit)
{
    // Without O_NONBLOCK opening a pipe waits, for ever, for a program to open its other end.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return {errno == ENOENT ? Outcome::missing : Outcome::failed, {}};
    Contents contents;
    struct stat info;
    if (::fstat(fd, &info) != 0) {
        contents.outcome = Outcome::failed;
    } else if (!S_ISREG(info.st_mode)) {
        contents.outcome = Outcome::notRegular;
    } else if (info.st_size > limit) {
        contents.outcome = Outcome::tooLarge;
    } else {
        contents.bytes.reserve(info.st_size);
        char chunk[64 * 1024];
        ssize_t got = 0;
        // A file that grew past the limit since it was measured is stopped at the first chunk beyond.
        while (contents.bytes.size() <= limit && (got = ::read(fd, chunk, sizeof chunk)) != 0) {
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                break;
            contents.bytes.append(chunk, got);
        }
        contents.outcome = got < 0 ? Outcome::failed : contents.bytes.size() > limit ? Outcome::tooLarge : Outcome::read;
        if (contents.outcome != Outcome::read)
            contents.bytes.clear();
    }
    ::close(fd);
    return contents;
}
