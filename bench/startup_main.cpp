// Runs two programs side by side, the two alternating which goes first, each started afresh: the time
// from its start to its first window shown, and its resident memory once it has idled a moment after
// that (both reported by the start-up probe plug-in, which ends the program, with the CPU time the
// program had used when its window was shown, and when it had done the work it put off until after
// showing). Prints each round, the medians, and the medians of the pairs' ratios against the target;
// exits 1 when a ratio misses it.
// bench_startup <rounds> <idle ms> <target ratio> <anchor program> <program>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

struct Start {
    double ms = -1;        // start to first window shown
    double mb = -1;        // resident memory after idling
    double cpu_ms = -1;    // CPU time of all its threads until the window was shown
    double ready_ms = -1;  // start to the work queued by the showing done
};

long long MonotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

// One start of the program, ended by the probe; nothing when it did not report within 30 s.
Start Run(const std::string& program, const std::string& report)
{
    std::remove(report.c_str());
    setenv("STARTUP_PROBE_OUT", report.c_str(), 1);
    std::vector<char*> argv{const_cast<char*>(program.c_str()), nullptr};
    // What the programs print (Qt's notes on the offscreen platform) is not the bench's.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const long long started = MonotonicNs();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return {};
    int status = 0;
    for (int waited = 0; waitpid(pid, &status, WNOHANG) == 0; ++waited) {
        if (waited == 3000) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            std::fprintf(stderr, "%s did not report within 30 s\n", program.c_str());
            return {};
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::ifstream in(report);
    long long shown = 0;
    long rssKb = 0;
    long long cpuNs = 0;
    long long ready = 0;
    if (!(in >> shown >> rssKb >> cpuNs >> ready) || shown < started || ready < shown) {
        std::fprintf(stderr, "%s showed no window\n", program.c_str());
        return {};
    }
    return {(shown - started) / 1e6, rssKb / 1024.0, cpuNs / 1e6, (ready - started) / 1e6};
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 6) {
        std::fprintf(stderr, "usage: %s <rounds> <idle ms> <target ratio> <anchor program> <program>\n", argv[0]);
        return 2;
    }
    const int rounds = std::atoi(argv[1]);
    setenv("STARTUP_PROBE_IDLE_MS", argv[2], 1);
    const double target = std::atof(argv[3]);
    const std::string anchor = argv[4];
    const std::string program = argv[5];
    char folder[] = "/tmp/startup_bench_XXXXXX";
    if (!mkdtemp(folder))
        return 2;
    const std::string report = std::string(folder) + "/report";

    // One start of each first, not counted: the libraries come into the page cache.
    Run(anchor, report);
    Run(program, report);
    std::vector<double> anchorMs, programMs, anchorMb, programMb, anchorCpu, programCpu, anchorReady, programReady,
        timeRatios, memoryRatios, readyRatios;
    std::printf("%-6s %10s %11s %10s %10s %11s %10s %13s %14s\n", "round", "anchor ms", "program ms", "ratio",
                "anchor MB", "program MB", "ratio", "anchor CPU ms", "program CPU ms");
    for (int round = 0; round < rounds; ++round) {
        Start a, p;
        if (round % 2 == 0) {
            a = Run(anchor, report);
            p = Run(program, report);
        } else {
            p = Run(program, report);
            a = Run(anchor, report);
        }
        if (a.ms < 0 || p.ms < 0) {
            std::fprintf(stderr, "round %d failed\n", round + 1);
            std::remove(report.c_str());
            rmdir(folder);
            return 1;
        }
        anchorMs.push_back(a.ms);
        programMs.push_back(p.ms);
        anchorMb.push_back(a.mb);
        programMb.push_back(p.mb);
        anchorCpu.push_back(a.cpu_ms);
        programCpu.push_back(p.cpu_ms);
        anchorReady.push_back(a.ready_ms);
        programReady.push_back(p.ready_ms);
        readyRatios.push_back(p.ready_ms / a.ready_ms);
        timeRatios.push_back(p.ms / a.ms);
        memoryRatios.push_back(p.mb / a.mb);
        std::printf("%-6d %10.1f %11.1f %10.2f %10.1f %11.1f %10.2f %13.1f %14.1f\n", round + 1, a.ms, p.ms,
                    timeRatios.back(), a.mb, p.mb, memoryRatios.back(), a.cpu_ms, p.cpu_ms);
    }
    std::remove(report.c_str());
    rmdir(folder);
    // The median of the pairs' ratios: each pair ran side by side, so it holds when the machine's speed drifts.
    const double timeRatio = Median(timeRatios);
    const double memoryRatio = Median(memoryRatios);
    const auto verdict = [target](double ratio) { return ratio <= target ? "met" : "NOT met"; };
    std::printf(
        "median start to window shown: program %.1f ms, anchor %.1f ms; ratio of the pairs %.2f (target at most %g: "
        "%s)\n",
        Median(programMs), Median(anchorMs), timeRatio, target, verdict(timeRatio));
    std::printf(
        "median idle resident memory: program %.1f MB, anchor %.1f MB; ratio of the pairs %.2f (target at most %g: "
        "%s)\n",
        Median(programMb), Median(anchorMb), memoryRatio, target, verdict(memoryRatio));
    std::printf("median CPU until the window was shown: program %.1f ms, anchor %.1f ms\n", Median(programCpu),
                Median(anchorCpu));
    std::printf(
        "median start to the work queued by the showing done: program %.1f ms, anchor %.1f ms; ratio of the pairs "
        "%.2f\n",
        Median(programReady), Median(anchorReady), Median(readyRatios));
    return timeRatio <= target && memoryRatio <= target ? 0 : 1;
}
