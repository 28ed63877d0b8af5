// Starts the program's start-up probe, the minimal Qt program and the minimal
// program with one line of text in turn,
// several times each, headless, and compares the time from launch to the
// window shown and painted, and the peak memory of each process.
//   geo-startup-compare [runs]

#include <sys/resource.h>
#include <sys/wait.h>
#include <spawn.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char **environ;

namespace {

constexpr int kDefaultRuns = 15;
constexpr double kKibPerMib = 1024.0;

struct Run {
    double milliseconds = 0;
    long maxRssKib = 0;
};

struct Program {
    const char *name;
    const char *path;
    std::vector<Run> runs;
};

// Launches the program with its output on a pipe, waits for its "painted"
// line and for its end. Returns false when it failed or never painted.
bool runOnce(const char *path, Run &run)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);

    char *argv[] = {const_cast<char *>(path), nullptr};
    const auto begin = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, path, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    if (spawned != 0) {
        close(pipeEnds[0]);
        return false;
    }

    std::string output;
    char buffer[256];
    bool painted = false;
    while (!painted) {
        const ssize_t count = read(pipeEnds[0], buffer, sizeof buffer);
        if (count <= 0)
            break;
        output.append(buffer, std::size_t(count));
        painted = output.find("painted\n") != std::string::npos;
    }
    const auto end = std::chrono::steady_clock::now();
    while (read(pipeEnds[0], buffer, sizeof buffer) > 0) {
    }
    close(pipeEnds[0]);

    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid)
        return false;
    run.milliseconds = std::chrono::duration<double, std::milli>(end - begin).count();
    run.maxRssKib = usage.ru_maxrss;
    return painted && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

template <typename T>
T median(std::vector<T> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double medianMilliseconds(const Program &program)
{
    std::vector<double> values;
    for (const Run &run : program.runs)
        values.push_back(run.milliseconds);
    return median(values);
}

double medianRssMib(const Program &program)
{
    std::vector<long> values;
    for (const Run &run : program.runs)
        values.push_back(run.maxRssKib);
    return double(median(values)) / kKibPerMib;
}

} // namespace

int main(int argc, char *argv[])
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : kDefaultRuns;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);

    Program programs[] = {{"geography-test start-up", GEO_STARTUP_PROBE, {}},
                          {"minimal Qt window", GEO_STARTUP_MINIMAL, {}},
                          {"minimal window, one text", GEO_STARTUP_TEXT, {}}};
    // One untimed start of each first, so that both find the same warm caches.
    for (Program &program : programs) {
        Run warmUp;
        if (!runOnce(program.path, warmUp)) {
            std::fprintf(stderr, "%s did not start and paint: %s\n", program.name, program.path);
            return 1;
        }
    }
    // Alternating, so that a slow moment of the machine hits both alike.
    for (int i = 0; i < runs; ++i) {
        for (Program &program : programs) {
            Run run;
            if (!runOnce(program.path, run)) {
                std::fprintf(stderr, "%s did not start and paint\n", program.name);
                return 1;
            }
            program.runs.push_back(run);
        }
    }

    std::printf("%d runs each, medians, QT_QPA_PLATFORM=%s\n", runs, std::getenv("QT_QPA_PLATFORM"));
    for (const Program &program : programs) {
        std::printf("  %-26s %8.1f ms to painted   %7.1f MiB peak\n", program.name,
                    medianMilliseconds(program), medianRssMib(program));
    }
    const Program &real = programs[0];
    const Program &minimal = programs[1];
    const Program &text = programs[2];
    std::printf("ratio  start-up time %.2f   peak memory %.2f\n",
                medianMilliseconds(real) / medianMilliseconds(minimal),
                medianRssMib(real) / medianRssMib(minimal));
    std::printf("ratio to the window with one text  start-up time %.2f   peak memory %.2f\n",
                medianMilliseconds(real) / medianMilliseconds(text),
                medianRssMib(real) / medianRssMib(text));
    return 0;
}
