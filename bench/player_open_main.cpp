// The player panel against mpv's own command-line player on the same clip, side by side, the two
// alternating which goes first:
//  - open to first frame: a fresh panel's Play until the first frame is in its video view, against
//    "mpv --vo=null --ao=null --frames=1" from its start to its exit;
//  - CPU while playing: the panel's CPU time from Play through some seconds of playing, against the
//    CPU time of "mpv --vo=null --ao=null --length=<seconds>", each per second of wall time.
// Prints each round, then the medians and their ratios.
// bench_player_open <program folder> <clip> [rounds] [play seconds]

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app_path.h"
#include "numeric_locale.h"
#include "offscreen_platform.h"
#include "player_dlg.h"
#include "video_view.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

double CpuSeconds(const rusage& usage)
{
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double SelfCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return CpuSeconds(usage);
}

bool Serve(const std::function<bool()>& done, int limitMs)
{
    const QDeadlineTimer deadline(limitMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::usleep(500);
    }
    return true;
}

struct Run {
    double wall = -1;
    double cpu = -1;
};

// mpv's player with its arguments; the wall time to its exit and the CPU time it used.
Run RunMpv(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    // As lean as the panel's player: no configuration, scripts, on-screen controller or terminal.
    std::vector<std::string> all = {
        "mpv",      "--no-config",       "--really-quiet", "--vo=null",          "--ao=null",
        "--osc=no", "--load-scripts=no", "--ytdl=no",      "--input-terminal=no"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    for (std::string& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const auto start = Clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, "mpv", nullptr, nullptr, argv.data(), environ) != 0)
        return {};
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {};
    return {Seconds(Clock::now() - start), CpuSeconds(usage)};
}

// A fresh panel: Play until the first frame is drawn (wall: that time), then playing on for
// playSeconds (cpu: the CPU time from Play to the end, per second of that whole time, as mpv's is
// counted from its start to its exit).
Run RunPanel(const std::string& clip, double playSeconds)
{
    CPlayerDlg panel;
    panel.show();
    QCoreApplication::processEvents();
    panel.SetSource(clip, nullptr);
    const double cpuStart = SelfCpuSeconds();
    const auto start = Clock::now();
    if (!panel.PlaySource() || !Serve([&] { return !panel.videoView()->frame().isNull(); }, 30000))
        return {};
    Run run;
    run.wall = Seconds(Clock::now() - start);
    if (playSeconds > 0) {
        // The application's own event loop, as the program runs it: nothing polls.
        QEventLoop loop;
        QTimer::singleShot(static_cast<int>(playSeconds * 1000), &loop, &QEventLoop::quit);
        loop.exec();
        run.cpu = (SelfCpuSeconds() - cpuStart) / Seconds(Clock::now() - start);
    }
    return run;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    DefaultToOffscreenPlatform();
    QApplication app(argc, argv);
    UseCNumericLocale();
    PlaybackGraph::SetDefaultAudioOutput("null");
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_player_open <program folder> <clip> [rounds] [play seconds]\n");
        return 2;
    }
    SetAppPathOverride(argv[1]);
    const std::string clip = argv[2];
    const int rounds = argc > 3 ? std::atoi(argv[3]) : 5;
    const double play = argc > 4 ? std::atof(argv[4]) : 5.0;

    std::vector<double> panelOpen, mpvOpen, panelCpu, mpvCpu;
    std::printf("%-6s %14s %14s %16s %16s\n", "round", "panel open s", "mpv open s", "panel CPU s/s", "mpv CPU s/s");
    for (int round = 0; round < rounds; ++round) {
        Run panelOpenRun, mpvOpenRun, panelPlayRun, mpvPlayRun;
        const std::string length = "--length=" + std::to_string(play);
        if (round % 2 == 0) {
            panelOpenRun = RunPanel(clip, 0);
            mpvOpenRun = RunMpv({"--frames=1", clip});
            panelPlayRun = RunPanel(clip, play);
            mpvPlayRun = RunMpv({length, clip});
        } else {
            mpvOpenRun = RunMpv({"--frames=1", clip});
            panelOpenRun = RunPanel(clip, 0);
            mpvPlayRun = RunMpv({length, clip});
            panelPlayRun = RunPanel(clip, play);
        }
        if (panelOpenRun.wall < 0 || mpvOpenRun.wall < 0 || panelPlayRun.cpu < 0 || mpvPlayRun.wall < 0) {
            std::fprintf(stderr, "round %d failed\n", round);
            return 1;
        }
        panelOpen.push_back(panelOpenRun.wall);
        mpvOpen.push_back(mpvOpenRun.wall);
        panelCpu.push_back(panelPlayRun.cpu);
        mpvCpu.push_back(mpvPlayRun.cpu / mpvPlayRun.wall);
        std::printf("%-6d %14.3f %14.3f %16.3f %16.3f\n", round + 1, panelOpen.back(), mpvOpen.back(), panelCpu.back(),
                    mpvCpu.back());
    }
    const double openRatio = Median(panelOpen) / Median(mpvOpen);
    const double cpuRatio = Median(panelCpu) / Median(mpvCpu);
    std::printf("median open to first frame: panel %.3f s, mpv %.3f s, ratio %.2f (target at most 1.2)\n",
                Median(panelOpen), Median(mpvOpen), openRatio);
    std::printf("median CPU while playing: panel %.3f, mpv %.3f CPU-s per s, ratio %.2f (target at most 1.5)\n",
                Median(panelCpu), Median(mpvCpu), cpuRatio);
    return 0;
}
