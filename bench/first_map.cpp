// Starts a program and stops it the moment its first window (of at least the size given) is
// mapped on the X display, then
// prints the processor time it had used until then: every thread's time on a processor as the
// scheduler counts it (nanoseconds; the 10 ms ticks of user and system time are too coarse for a
// start of a few hundred milliseconds), for the program and apart for the children it had
// started. A window of another program that maps meanwhile is passed by.
//
// Usage: first_map [--at-least WIDTHxHEIGHT] PROGRAM [ARGUMENTS...]
// Prints "program MS children MS window WIDTHxHEIGHT"; exits 1 when no window of the program
// maps within 30 s.
#include <xcb/xcb.h>

#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

// Nanoseconds on a processor, summed over the process's threads; a thread may end meanwhile.
double onProcessor(pid_t pid)
{
    double total = 0;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* folder = ::opendir(tasks.c_str());
    if (!folder)
        return 0;
    while (const dirent* entry = ::readdir(folder)) {
        if (entry->d_name[0] == '.')
            continue;
        std::ifstream stat(tasks + '/' + entry->d_name + "/schedstat");
        double ns = 0;
        if (stat >> ns)
            total += ns;
    }
    ::closedir(folder);
    return total;
}

// The same, summed over the direct children of `parent`.
double childrenOnProcessor(pid_t parent)
{
    double total = 0;
    DIR* proc = ::opendir("/proc");
    while (const dirent* entry = ::readdir(proc)) {
        const pid_t pid = std::atoi(entry->d_name);
        if (pid <= 0)
            continue;
        std::ifstream stat("/proc/" + std::string(entry->d_name) + "/stat");
        std::string line;
        std::getline(stat, line);
        // The parent's id is the second field after the name, which ends at the last ')'.
        const auto close = line.rfind(')');
        if (close == std::string::npos)
            continue;
        char state = 0;
        int ppid = 0;
        if (std::sscanf(line.c_str() + close + 1, " %c %d", &state, &ppid) == 2 && ppid == parent)
            total += onProcessor(pid);
    }
    ::closedir(proc);
    return total;
}

xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    xcb_intern_atom_reply_t* reply
        = xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
    const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return found;
}

struct Size {
    int width = 0;
    int height = 0;
};

Size sizeOf(xcb_connection_t* connection, xcb_window_t window)
{
    xcb_get_geometry_reply_t* reply = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
    const Size size = reply ? Size{reply->width, reply->height} : Size{};
    std::free(reply);
    return size;
}

pid_t windowPid(xcb_connection_t* connection, xcb_atom_t pidAtom, xcb_window_t window)
{
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
    pid_t pid = 0;
    if (reply && xcb_get_property_value_length(reply) == 4)
        pid = pid_t(*static_cast<const uint32_t*>(xcb_get_property_value(reply)));
    std::free(reply);
    return pid;
}

} // namespace

int main(int argc, char** argv)
{
    Size least;
    int first = 1;
    if (argc > 3 && std::strcmp(argv[1], "--at-least") == 0) {
        std::sscanf(argv[2], "%dx%d", &least.width, &least.height);
        first = 3;
    }
    if (argc <= first) {
        std::fprintf(stderr, "usage: first_map [--at-least WIDTHxHEIGHT] PROGRAM [ARGUMENTS...]\n");
        return 2;
    }
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "first_map: no X display\n");
        return 2;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, screen->root, XCB_CW_EVENT_MASK, &mask);
    const xcb_atom_t pidAtom = atom(connection, "_NET_WM_PID");

    const pid_t child = ::fork();
    if (child == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        ::execvp(argv[first], argv + first);
        std::_Exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    pollfd watched{xcb_get_file_descriptor(connection), POLLIN, 0};
    bool mapped = false;
    Size size;
    while (!mapped && std::chrono::steady_clock::now() < deadline) {
        xcb_generic_event_t* event = xcb_poll_for_event(connection);
        if (!event) {
            if (xcb_connection_has_error(connection))
                break;
            ::poll(&watched, 1, 100);
            continue;
        }
        if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
            const xcb_window_t window = reinterpret_cast<xcb_map_notify_event_t*>(event)->window;
            // Stopped first: asking whose window it is takes a round trip.
            ::kill(child, SIGSTOP);
            size = sizeOf(connection, window);
            mapped = windowPid(connection, pidAtom, window) == child && size.width >= least.width
                && size.height >= least.height;
            if (!mapped)
                ::kill(child, SIGCONT);
        }
        std::free(event);
    }
    if (mapped)
        std::printf("program %.1f children %.1f window %dx%d\n", onProcessor(child) / 1e6,
                    childrenOnProcessor(child) / 1e6, size.width, size.height);
    ::kill(child, SIGTERM);
    ::kill(child, SIGCONT);
    int status = 0;
    ::waitpid(child, &status, 0);
    xcb_disconnect(connection);
    return mapped ? 0 : 1;
}
