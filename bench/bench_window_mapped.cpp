#include <xcb/xcb.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

// Starts a program and prints the milliseconds from its exec to the mapping of its
// first top-level window (one whose _NET_WM_PID is the program's process id; popups
// with override-redirect do not count), then the number of shared libraries the
// process has mapped at that moment and the processor time its threads have used so
// far (from /proc/PID/task/*/schedstat, which waiting on a busy machine does not
// inflate), and ends the program's process group.
// Watches the root window of $DISPLAY for created and mapped children, and the
// created ones for their _NET_WM_PID, set before or after the map.
// Usage: bench_window_mapped TIMEOUT_MS PROGRAM [ARG...]
// Prints "MS LIBS CPU_MS"; exits 1 when no window mapped within the time-out.
namespace {

using Clock = std::chrono::steady_clock;

xcb_atom_t atom(xcb_connection_t* x, const char* name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return result;
}

// The window's _NET_WM_PID; -1 when it has none (yet) or is gone.
long windowPid(xcb_connection_t* x, xcb_window_t window, xcb_atom_t netWmPid)
{
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(x, xcb_get_property(x, 0, window, netWmPid, XCB_ATOM_CARDINAL, 0, 1), nullptr);
    long pid = -1;
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) == 4)
        pid = long(*static_cast<uint32_t*>(xcb_get_property_value(reply)));
    std::free(reply);
    return pid;
}

// Distinct shared objects in /proc/PID/maps.
int mappedLibraries(pid_t pid)
{
    const std::string path = "/proc/" + std::to_string(pid) + "/maps";
    FILE* maps = std::fopen(path.c_str(), "r");
    if (!maps)
        return -1;
    std::set<std::string> libraries;
    char line[4096];
    while (std::fgets(line, sizeof line, maps)) {
        const char* file = std::strchr(line, '/');
        if (!file)
            continue;
        std::string name(file);
        if (!name.empty() && name.back() == '\n')
            name.pop_back();
        const std::string base = name.substr(name.rfind('/') + 1);
        if (base.find(".so") != std::string::npos)
            libraries.insert(name);
    }
    std::fclose(maps);
    return int(libraries.size());
}

// Nanoseconds on a processor, summed over the process's threads.
double cpuMilliseconds(pid_t pid)
{
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* folder = opendir(tasks.c_str());
    if (!folder)
        return -1;
    unsigned long long total = 0;
    while (const dirent* entry = readdir(folder)) {
        if (entry->d_name[0] == '.')
            continue;
        FILE* stat = std::fopen((tasks + "/" + entry->d_name + "/schedstat").c_str(), "r");
        unsigned long long ns = 0;
        if (stat && std::fscanf(stat, "%llu", &ns) == 1)
            total += ns;
        if (stat)
            std::fclose(stat);
    }
    closedir(folder);
    return double(total) / 1e6;
}

void endGroup(pid_t child)
{
    kill(-child, SIGTERM);
    for (int i = 0; i < 300; ++i) {
        if (waitpid(child, nullptr, WNOHANG) == child)
            return;
        usleep(10000);
    }
    kill(-child, SIGKILL);
    waitpid(child, nullptr, 0);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fputs("usage: bench_window_mapped TIMEOUT_MS PROGRAM [ARG...]\n", stderr);
        return 2;
    }
    const int timeoutMs = std::atoi(argv[1]);
    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x)) {
        std::fputs("bench_window_mapped: cannot open the display\n", stderr);
        return 2;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    const xcb_atom_t netWmPid = atom(x, "_NET_WM_PID");
    const uint32_t rootEvents = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x, root, XCB_CW_EVENT_MASK, &rootEvents);
    xcb_flush(x);

    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        setpgid(0, 0);
        execvp(argv[2], argv + 2);
        std::fprintf(stderr, "bench_window_mapped: cannot run %s: %s\n", argv[2], std::strerror(errno));
        _exit(127);
    }
    setpgid(child, child);

    std::set<xcb_window_t> mappedWithoutPid;
    const uint32_t windowEvents = XCB_EVENT_MASK_PROPERTY_CHANGE;
    pollfd watch{xcb_get_file_descriptor(x), POLLIN, 0};
    for (;;) {
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
        if (elapsed > timeoutMs || waitpid(child, nullptr, WNOHANG) == child) {
            std::fprintf(stderr, "bench_window_mapped: no window of %s mapped\n", argv[2]);
            endGroup(child);
            return 1;
        }
        xcb_generic_event_t* event = xcb_poll_for_event(x);
        if (!event) {
            poll(&watch, 1, 20);
            continue;
        }
        xcb_window_t candidate = XCB_WINDOW_NONE;
        switch (event->response_type & 0x7f) {
        case XCB_CREATE_NOTIFY: {
            const auto* created = reinterpret_cast<xcb_create_notify_event_t*>(event);
            if (!created->override_redirect)
                xcb_change_window_attributes(x, created->window, XCB_CW_EVENT_MASK, &windowEvents);
            xcb_flush(x);
            break;
        }
        case XCB_MAP_NOTIFY: {
            const auto* mapped = reinterpret_cast<xcb_map_notify_event_t*>(event);
            if (mapped->event == root && !mapped->override_redirect) {
                candidate = mapped->window;
                mappedWithoutPid.insert(candidate);
            }
            break;
        }
        case XCB_PROPERTY_NOTIFY: {
            const auto* changed = reinterpret_cast<xcb_property_notify_event_t*>(event);
            if (changed->atom == netWmPid && mappedWithoutPid.count(changed->window))
                candidate = changed->window;
            break;
        }
        default:
            break;
        }
        std::free(event);
        if (candidate != XCB_WINDOW_NONE && windowPid(x, candidate, netWmPid) == long(child)) {
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            std::printf("%.1f %d %.1f\n", ms, mappedLibraries(child), cpuMilliseconds(child));
            std::fflush(stdout);
            endGroup(child);
            xcb_disconnect(x);
            return 0;
        }
    }
}
