// The adapter's front: answers a snapshot ("get") itself over a plain D-Bus socket, which costs
// a fraction of starting Qt, and hands every other command line, and any snapshot it cannot
// answer the same way, to the Qt adapter beside it (the same process, through exec).
#include "QuickSnapshot.h"
#include "WireBus.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

// The quick snapshot gives up after this; the Qt adapter then waits for slow players itself.
constexpr int quickLimitMillis = 1000;

// A snapshot as the front answers it: "get", "--micros", and the player shown named once at
// most; any other command line goes to the Qt adapter, which also refuses what is wrong.
std::optional<std::string_view> plainGet(int argc, char** argv)
{
    if (argc < 2 || std::string_view(argv[1]) != "get")
        return std::nullopt;
    constexpr std::string_view option = "--shown=";
    std::optional<std::string_view> shown;
    for (int i = 2; i < argc; ++i) {
        const std::string_view argument(argv[i]);
        if (argument == "--micros")
            continue;
        if (!argument.starts_with(option) || argument.size() == option.size() || shown)
            return std::nullopt;
        shown = argument.substr(option.size());
    }
    return shown.value_or(std::string_view());
}

bool writeAll(std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes.remove_prefix(std::size_t(written));
    }
    return true;
}

std::string fullAdapter()
{
    char self[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return {};
    const std::string path(self, std::size_t(length));
    return path.substr(0, path.rfind('/') + 1) + "quillmere-nowplaying-qt";
}

} // namespace

int main(int argc, char** argv)
{
    if (const auto shown = plainGet(argc, argv)) {
        WireBus bus;
        if (bus.open(quickLimitMillis)) {
            if (const auto line = QuickSnapshot::take(bus, *shown))
                return writeAll(*line) ? 0 : 1;
        }
    }
    const std::string full = fullAdapter();
    ::execv(full.c_str(), argv);
    std::fprintf(stderr, "quillmere-nowplaying: cannot start %s: %s\n", full.c_str(), std::strerror(errno));
    return 1;
}
