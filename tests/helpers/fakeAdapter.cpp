// A stand-in for the now-playing adapter. It appends its command line to the file named by
// FAKE_ADAPTER_LOG, then plays the script FAKE_ADAPTER_DIR/<subcommand>: each line is printed
// as it is, except "@exit" (end with status 0), "@fail" (end with status 1) and "@hang" (wait
// until killed). Without a script "stream" hangs, "get" prints null, and commands just end.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

[[noreturn]] void hang()
{
    for (;;)
        pause();
}

} // namespace

int main(int argc, char** argv)
{
    std::string line;
    for (int i = 1; i < argc; ++i)
        line += (i > 1 ? " " : "") + std::string(argv[i]);
    if (const char* log = std::getenv("FAKE_ADAPTER_LOG")) {
        std::ofstream out(log, std::ios::app);
        out << line << '\n';
    }
    const std::string command = argc > 1 ? argv[1] : "";
    const char* folder = std::getenv("FAKE_ADAPTER_DIR");
    std::ifstream script(folder ? std::string(folder) + "/" + command : std::string());
    if (!script) {
        if (command == "stream")
            hang();
        if (command == "get")
            std::puts("null");
        return 0;
    }
    while (std::getline(script, line)) {
        if (line == "@exit")
            return 0;
        if (line == "@fail")
            return 1;
        if (line == "@hang") {
            std::fflush(stdout);
            hang();
        }
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    }
    return 0;
}
