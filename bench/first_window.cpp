// Starts a program on the X server of $DISPLAY and watches it from outside,
// as the student sees it: the time from the start to the first drawing into
// a window it maps (the X server's Damage extension reports it), and, once
// the program has gone quiet, its memory; then ends it. Any program can be
// watched alike: ours, a minimal Qt window, another quiz program, a browser.
//   geo-first-window [--cpu] PROGRAM [ARGUMENTS...]
// Prints one line:
//   first_window_ms=F peak_rss_kib=P rss_kib=R pss_kib=S processes=N
// where P is the peak resident set of the program's largest process (the
// kernel's count), R and S the resident set and proportional set of all its
// processes together once quiet. Exits 1 when no window was drawn in time.
// With --cpu the program is stopped at its first drawing and ended there, and
// the line is
//   first_window_ms=F main_cpu_ms=M cpu_ms=C
// M being the CPU time its main thread had taken by then (the kernel's
// scheduler count, in nanoseconds), C that of all its threads, those ended
// before among them.

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <dirent.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWindowTimeoutMs = 30000;
constexpr int kQuietStepMs = 100;     // CPU time sampled this often once drawn
constexpr int kQuietTimeoutMs = 5000; // never waits longer for quiet
constexpr long kQuietTicks = 1;       // at most this many clock ticks in a step is quiet

// Whether the child has ended, leaving it to be waited for.
bool ended(pid_t child)
{
    siginfo_t info{};
    return waitid(P_PID, id_t(child), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == child;
}

double msSince(Clock::time_point begin)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
}

// The process and all its descendants, from /proc.
std::vector<pid_t> processTree(pid_t root)
{
    std::vector<std::pair<pid_t, pid_t>> parents; // pid, parent
    if (DIR *proc = opendir("/proc")) {
        while (dirent *entry = readdir(proc)) {
            const pid_t pid = std::atoi(entry->d_name);
            if (pid <= 0)
                continue;
            std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
            std::string line;
            if (!std::getline(stat, line))
                continue;
            const auto close = line.rfind(')');
            if (close == std::string::npos)
                continue;
            std::istringstream rest(line.substr(close + 2));
            char state = 0;
            pid_t parent = 0;
            rest >> state >> parent;
            parents.emplace_back(pid, parent);
        }
        closedir(proc);
    }
    std::vector<pid_t> tree{root};
    for (std::size_t i = 0; i < tree.size(); ++i) {
        for (const auto &[pid, parent] : parents) {
            if (parent == tree[i])
                tree.push_back(pid);
        }
    }
    return tree;
}

// User and system clock ticks of all the processes.
long cpuTicks(const std::vector<pid_t> &pids)
{
    long total = 0;
    for (const pid_t pid : pids) {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        if (!std::getline(stat, line))
            continue;
        std::istringstream rest(line.substr(line.rfind(')') + 2));
        std::string field;
        for (int i = 3; i <= 13; ++i) // fields 3..13: state ... cmajflt
            rest >> field;
        long user = 0, system = 0;
        rest >> user >> system;
        total += user + system;
    }
    return total;
}

// The CPU time the thread has run, in milliseconds (its scheduler count), or -1.
double threadCpuMs(pid_t process, pid_t thread)
{
    std::ifstream schedstat("/proc/" + std::to_string(process) + "/task/" + std::to_string(thread) + "/schedstat");
    unsigned long long ns = 0;
    return schedstat >> ns ? double(ns) * 1e-6 : -1;
}

// Rss and Pss of all the processes, in KiB.
void residentKib(const std::vector<pid_t> &pids, long &rss, long &pss)
{
    rss = pss = 0;
    for (const pid_t pid : pids) {
        std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
        std::string name;
        long kib = 0;
        std::string line;
        while (std::getline(rollup, line)) {
            std::istringstream fields(line);
            if (!(fields >> name >> kib))
                continue;
            if (name == "Rss:")
                rss += kib;
            else if (name == "Pss:")
                pss += kib;
        }
    }
}

} // namespace

int main(int argc, char *argv[])
{
    const bool cpuOnly = argc > 1 && std::strcmp(argv[1], "--cpu") == 0;
    if (cpuOnly) {
        --argc;
        ++argv;
    }
    if (argc < 2) {
        std::fputs("usage: geo-first-window [--cpu] PROGRAM [ARGUMENTS...]\n", stderr);
        return 2;
    }
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fputs("geo-first-window: cannot open the display\n", stderr);
        return 2;
    }
    const xcb_query_extension_reply_t *damage = xcb_get_extension_data(connection, &xcb_damage_id);
    if (!damage || !damage->present) {
        std::fputs("geo-first-window: the X server has no Damage extension\n", stderr);
        return 2;
    }
    free(xcb_damage_query_version_reply(connection, xcb_damage_query_version(connection, 1, 1), nullptr));
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const uint32_t rootEvents = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &rootEvents);
    xcb_flush(connection);

    // Its own process group, so that it and its helpers end together.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    const Clock::time_point begin = Clock::now();
    pid_t child = 0;
    if (posix_spawnp(&child, argv[1], nullptr, &attributes, argv + 1, environ) != 0) {
        std::fprintf(stderr, "geo-first-window: cannot start %s\n", argv[1]);
        return 2;
    }
    posix_spawnattr_destroy(&attributes);

    double firstWindowMs = -1;
    std::set<xcb_window_t> watched;
    pollfd descriptor{xcb_get_file_descriptor(connection), POLLIN, 0};
    while (firstWindowMs < 0 && msSince(begin) < kWindowTimeoutMs) {
        if (ended(child))
            break; // without drawing
        poll(&descriptor, 1, 50);
        while (xcb_generic_event_t *event = xcb_poll_for_event(connection)) {
            const uint8_t type = event->response_type & 0x7f;
            // Watched from its creation: a window that is mapped and drawn
            // before its MapNotify reaches this program is not missed. Drawing
            // into a window that is not mapped damages nothing.
            xcb_window_t window = XCB_NONE;
            if (type == XCB_CREATE_NOTIFY)
                window = reinterpret_cast<xcb_create_notify_event_t *>(event)->window;
            else if (type == XCB_MAP_NOTIFY)
                window = reinterpret_cast<xcb_map_notify_event_t *>(event)->window;
            if (window != XCB_NONE && watched.insert(window).second) {
                xcb_damage_damage_t id = xcb_generate_id(connection);
                xcb_damage_create(connection, id, window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
                xcb_flush(connection);
            } else if (type == damage->first_event + XCB_DAMAGE_NOTIFY && firstWindowMs < 0) {
                firstWindowMs = msSince(begin);
                if (cpuOnly)
                    kill(child, SIGSTOP);
            }
            free(event);
        }
    }

    if (cpuOnly) {
        const double mainMs = firstWindowMs >= 0 ? threadCpuMs(child, child) : -1;
        kill(-child, SIGKILL);
        int status = 0;
        rusage usage{};
        wait4(child, &status, 0, &usage);
        xcb_disconnect(connection);
        if (firstWindowMs < 0 || mainMs < 0) {
            std::fprintf(stderr, "geo-first-window: %s drew no window\n", argv[1]);
            return 1;
        }
        const auto ms = [](const timeval &time) { return double(time.tv_sec) * 1e3 + double(time.tv_usec) * 1e-3; };
        std::printf("first_window_ms=%.1f main_cpu_ms=%.2f cpu_ms=%.2f\n", firstWindowMs, mainMs,
                    ms(usage.ru_utime) + ms(usage.ru_stime));
        return 0;
    }

    long rss = 0, pss = 0;
    std::size_t processes = 0;
    if (firstWindowMs >= 0) {
        // Quiet: a step in which the whole tree took no more than a tick.
        long before = cpuTicks(processTree(child));
        const Clock::time_point drawn = Clock::now();
        while (msSince(drawn) < kQuietTimeoutMs) {
            std::this_thread::sleep_for(std::chrono::milliseconds(kQuietStepMs));
            if (ended(child))
                break;
            const long now = cpuTicks(processTree(child));
            if (now - before <= kQuietTicks)
                break;
            before = now;
        }
        const std::vector<pid_t> tree = processTree(child);
        processes = tree.size();
        residentKib(tree, rss, pss);
    }
    kill(-child, SIGTERM);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    kill(-child, SIGKILL); // what is left of its group
    xcb_disconnect(connection);
    if (firstWindowMs < 0) {
        std::fprintf(stderr, "geo-first-window: %s drew no window\n", argv[1]);
        return 1;
    }
    std::printf("first_window_ms=%.1f peak_rss_kib=%ld rss_kib=%ld pss_kib=%ld processes=%zu\n",
                firstWindowMs, usage.ru_maxrss, rss, pss, processes);
    return 0;
}
