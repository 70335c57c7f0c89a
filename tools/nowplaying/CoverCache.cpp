#include "CoverCache.h"

#include "CoverLimit.h"

#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The file holds the address, a line feed, then the cover.
constexpr std::size_t longestAddress = 64 * 1024;

bool writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written <= 0)
            return false;
        bytes.remove_prefix(std::size_t(written));
    }
    return true;
}

} // namespace

std::string CoverCache::path()
{
    std::string root;
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && cache[0] == '/')
        root = cache;
    else if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        root = std::string(home) + "/.cache";
    else
        return {};
    return root + "/Quillmere/nowplaying-cover";
}

std::optional<std::string> CoverCache::read(std::string_view address)
{
    const std::string file = path();
    const std::size_t head = address.size() + 1;
    if (file.empty() || head > longestAddress)
        return std::nullopt;
    // Without waiting to open it, and only a regular file of a cover's size.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat status {};
    std::string bytes;
    bool ok = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && std::size_t(status.st_size) > head
        && std::size_t(status.st_size) <= head + CoverLimit::largest;
    while (ok && bytes.size() <= head + CoverLimit::largest) {
        char buffer[65536];
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        bytes.append(buffer, std::size_t(got));
    }
    ::close(fd);
    if (!ok || bytes.size() <= head || bytes.size() > head + CoverLimit::largest
        || bytes.compare(0, address.size(), address) != 0 || bytes[address.size()] != '\n')
        return std::nullopt;
    return bytes.substr(head);
}

void CoverCache::write(std::string_view address, std::string_view cover)
{
    const std::string file = path();
    if (file.empty() || cover.empty() || cover.size() > CoverLimit::largest || address.size() + 1 > longestAddress)
        return;
    const std::string folder = file.substr(0, file.rfind('/'));
    ::mkdir(folder.substr(0, folder.rfind('/')).c_str(), 0700);
    ::mkdir(folder.c_str(), 0700);
    // Written beside it and renamed over it: a reader finds the old cover or the new one, whole.
    // Named and locked as the program's other whole writes, so that the program's start removes
    // what a write cut short left and never one under way.
    std::string temporary = file + ".new-XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return;
    ::flock(fd, LOCK_EX);
    // Renamed before it is closed, so the lock lasts until the file has its name.
    const bool ok = writeAll(fd, address) && writeAll(fd, "\n") && writeAll(fd, cover) && ::fsync(fd) == 0
        && ::rename(temporary.c_str(), file.c_str()) == 0;
    if (!ok)
        ::unlink(temporary.c_str());
    ::close(fd);
}
