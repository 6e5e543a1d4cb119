// The player panel against libmpv alone doing the same work, side by side in one process, the two
// alternating which goes first. The anchor is a bare program on libmpv's own API: a player made
// for the one file with the panel's outputs (software rendering at the video view's size, null
// audio), playing from its load, every frame drawn as soon as mpv has it:
//  - open to first frame: from Play on a fresh panel (the player made, the file opened, run) until
//    the first frame is in its video view, against the bare player from its making until its first
//    frame is drawn;
//  - CPU while playing: the CPU time from Play through some seconds of playing, per second of that
//    wall time, against the same count for the bare player.
// Prints each round, then the medians and the median of the rounds' ratios against the targets.
// bench_player_open <program folder> <clip> [rounds] [play seconds]

#include <mpv/client.h>
#include <mpv/render.h>
#include <sys/resource.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QImage>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "app/player_panel.h"
#include "common/app_path.h"
#include "controls/offscreen_platform.h"
#include "playback/mpv_core.h"
#include "playback/numeric_locale.h"
#include "playback/video_view.h"

namespace {

using Clock = std::chrono::steady_clock;

// Targets: the panel's first frame within this factor of the bare player's, and its CPU while
// playing within this one (the panel adds its widget painting and the position timer).
constexpr double kOpenTarget = 1.2;
constexpr double kCpuTarget = 1.2;

double Seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

double SelfCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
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
    double wall = -1;  // open to first frame
    double cpu = -1;   // CPU seconds per wall second from the start to the end of playing
};

// The bare player's wake-ups from mpv's threads.
struct Wake {
    std::mutex mutex;
    std::condition_variable changed;
    bool pending = false;

    static void Notify(void* context)
    {
        auto* wake = static_cast<Wake*>(context);
        {
            std::lock_guard lock(wake->mutex);
            wake->pending = true;
        }
        wake->changed.notify_one();
    }
    void WaitFor(Clock::time_point until)
    {
        std::unique_lock lock(mutex);
        changed.wait_until(lock, until, [this] { return pending; });
        pending = false;
    }
};

// libmpv alone: made for this file as lean as it goes, with null audio and its software renderer, playing from the
// load; each new frame is drawn into an image of the given size as soon as mpv says it waits. The clock starts before
// the player is made.
Run RunBare(const std::string& clip, QSize size, double playSeconds)
{
    const double cpuStart = SelfCpuSeconds();
    const auto start = Clock::now();
    mpv_handle* handle = mpv_create();
    if (!handle)
        return {};
    // The panel's own embedded set-up (no configuration, scripts, on-screen display or key bindings),
    // playing from the load and silent.
    SetEmbeddedPlayerOptions(handle);
    mpv_set_option_string(handle, "pause", "no");
    mpv_set_option_string(handle, "ao", "null");
    mpv_render_context* render = nullptr;
    char apiType[] = MPV_RENDER_API_TYPE_SW;
    mpv_render_param createParams[] = {{MPV_RENDER_PARAM_API_TYPE, apiType}, {MPV_RENDER_PARAM_INVALID, nullptr}};
    if (mpv_initialize(handle) < 0 || mpv_render_context_create(&render, handle, createParams) < 0) {
        mpv_terminate_destroy(handle);
        return {};
    }
    Wake wake;
    mpv_set_wakeup_callback(handle, &Wake::Notify, &wake);
    mpv_render_context_set_update_callback(render, &Wake::Notify, &wake);
    const char* load[] = {"loadfile", clip.c_str(), nullptr};
    mpv_command_async(handle, 0, load);

    QImage image(size, QImage::Format_RGB32);
    int dims[2] = {image.width(), image.height()};
    char format[] = "bgr0";
    size_t stride = static_cast<size_t>(image.bytesPerLine());
    int noWait = 0;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_SW_SIZE, dims},
        {MPV_RENDER_PARAM_SW_FORMAT, format},
        {MPV_RENDER_PARAM_SW_STRIDE, &stride},
        {MPV_RENDER_PARAM_SW_POINTER, image.bits()},
        {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &noWait},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    Run run;
    bool failed = false;
    const auto limit = start + std::chrono::seconds(30);
    auto end = limit;
    while (!failed && Clock::now() < end) {
        wake.WaitFor(end);
        while (const mpv_event* event = mpv_wait_event(handle, 0)) {
            if (event->event_id == MPV_EVENT_NONE)
                break;
            if (event->event_id == MPV_EVENT_END_FILE || event->event_id == MPV_EVENT_SHUTDOWN)
                failed = run.wall < 0 || playSeconds > 0;
        }
        if ((mpv_render_context_update(render) & MPV_RENDER_UPDATE_FRAME) == 0)
            continue;
        if (mpv_render_context_render(render, params) < 0)
            continue;
        if (run.wall < 0) {
            run.wall = Seconds(Clock::now() - start);
            if (playSeconds <= 0)
                break;
            end = Clock::now() +
                  std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(playSeconds));
        }
    }
    if (!failed && run.wall >= 0 && playSeconds > 0)
        run.cpu = (SelfCpuSeconds() - cpuStart) / Seconds(Clock::now() - start);
    mpv_render_context_set_update_callback(render, nullptr, nullptr);
    mpv_render_context_free(render);
    mpv_set_wakeup_callback(handle, nullptr, nullptr);
    mpv_terminate_destroy(handle);
    return failed ? Run{} : run;
}

// A fresh panel: Play until the first frame is drawn (wall: that time), then playing on for
// playSeconds through the application's own event loop (cpu: counted from Play to the end).
Run RunPanel(const std::string& clip, double playSeconds, QSize* viewSize = nullptr)
{
    CPlayerDlg panel;
    panel.show();
    QCoreApplication::processEvents();
    if (viewSize)
        *viewSize = panel.videoView()->size();
    panel.SetSource(clip, nullptr);
    const double cpuStart = SelfCpuSeconds();
    const auto start = Clock::now();
    if (!panel.PlaySource() || !Serve([&] { return !panel.videoView()->frame().isNull(); }, 30000))
        return {};
    Run run;
    run.wall = Seconds(Clock::now() - start);
    if (playSeconds > 0) {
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
    const int rounds = argc > 3 ? std::atoi(argv[3]) : 9;
    const double play = argc > 4 ? std::atof(argv[4]) : 3.0;

    // A first open of each, not counted: the libraries' first use (fonts, codecs) is paid once by
    // whichever goes first. It also tells the view's size the bare player draws at.
    QSize view;
    if (RunPanel(clip, 0, &view).wall < 0 || view.isEmpty() || RunBare(clip, view, 0).wall < 0) {
        std::fprintf(stderr, "the clip does not play\n");
        return 1;
    }
    std::printf("video view %dx%d\n", view.width(), view.height());

    std::vector<double> panelOpen, bareOpen, panelCpu, bareCpu, openRatios, cpuRatios;
    std::printf("%-6s %14s %14s %16s %16s\n", "round", "panel open s", "bare open s", "panel CPU s/s", "bare CPU s/s");
    for (int round = 0; round < rounds; ++round) {
        Run panelOpenRun, bareOpenRun, panelPlayRun, barePlayRun;
        if (round % 2 == 0) {
            panelOpenRun = RunPanel(clip, 0);
            bareOpenRun = RunBare(clip, view, 0);
            panelPlayRun = RunPanel(clip, play);
            barePlayRun = RunBare(clip, view, play);
        } else {
            bareOpenRun = RunBare(clip, view, 0);
            panelOpenRun = RunPanel(clip, 0);
            barePlayRun = RunBare(clip, view, play);
            panelPlayRun = RunPanel(clip, play);
        }
        if (panelOpenRun.wall < 0 || bareOpenRun.wall < 0 || panelPlayRun.cpu < 0 || barePlayRun.cpu < 0) {
            std::fprintf(stderr, "round %d failed\n", round + 1);
            return 1;
        }
        panelOpen.push_back(panelOpenRun.wall);
        bareOpen.push_back(bareOpenRun.wall);
        panelCpu.push_back(panelPlayRun.cpu);
        bareCpu.push_back(barePlayRun.cpu);
        openRatios.push_back(panelOpen.back() / bareOpen.back());
        cpuRatios.push_back(panelCpu.back() / bareCpu.back());
        std::printf("%-6d %14.3f %14.3f %16.3f %16.3f\n", round + 1, panelOpen.back(), bareOpen.back(), panelCpu.back(),
                    bareCpu.back());
    }
    // The ratios are the medians of the rounds' own ratios, so that a drifting machine load favours
    // neither.
    const double openRatio = Median(openRatios);
    const double cpuRatio = Median(cpuRatios);
    std::printf("median open to first frame: panel %.3f s, bare libmpv %.3f s, ratio %.2f (target at most %.1f): %s\n",
                Median(panelOpen), Median(bareOpen), openRatio, kOpenTarget,
                openRatio <= kOpenTarget ? "met" : "MISSED");
    std::printf(
        "median CPU while playing: panel %.3f, bare libmpv %.3f CPU-s per s, ratio %.2f (target at most %.1f): %s\n",
        Median(panelCpu), Median(bareCpu), cpuRatio, kCpuTarget, cpuRatio <= kCpuTarget ? "met" : "MISSED");
    return openRatio <= kOpenTarget && cpuRatio <= kCpuTarget ? 0 : 1;
}
