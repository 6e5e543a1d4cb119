/*
 * Measures libmpv's own time from replacing its video filter graph, without waiting for the call,
 * to the first drawn frame that a caller's test accepts as showing that change. A bare player with
 * software rendering is woken through one WakeUp that both mpv's wake-up callback and its
 * render-update callback post to. Serve waits on that WakeUp, drains the events and draws any
 * waiting frame into a QImage. MpvVfChangeToFrame sets the first graph and loads the clip, then
 * plays for playSeconds after the first frame. It then times each change in turn, and plays one
 * more second after each.
 */
#include "bench/mpv_vf_change.h"

#include <mpv/client.h>
#include <mpv/render.h>

#include <QElapsedTimer>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>

#include "playback/mpv_properties.h"

namespace {

// The flag is set under the mutex, so a Post that comes before Wait is not lost. Wait returns on a
// post or after ms, and clears the flag either way.
struct WakeUp {
    std::mutex mutex;
    std::condition_variable news;
    bool pending = false;

    void Post()
    {
        {
            std::lock_guard lock(mutex);
            pending = true;
        }
        news.notify_one();
    }
    void Wait(int ms)
    {
        std::unique_lock lock(mutex);
        news.wait_for(lock, std::chrono::milliseconds(ms), [this] { return pending; });
        pending = false;
    }
};

// Called from mpv's threads for both callbacks, with the WakeUp pointer as context.
void OnWakeUp(void* context)
{
    static_cast<WakeUp*>(context)->Post();
}

class BarePlayer {
public:
    BarePlayer()
    {
        handle_ = mpv_create();
        if (!handle_)
            return;
        // "idle" keeps the player running with no file loaded, so the first graph can be set
        // before loadfile. "vo" libmpv is what lets a render context be created.
        for (const auto& [name, value] : {std::pair{"config", "no"},
                                          {"terminal", "no"},
                                          {"msg-level", "all=no"},
                                          {"vo", "libmpv"},
                                          {"ao", "null"},
                                          {"hwdec", "no"},
                                          {"keepaspect", "no"},
                                          {"osd-level", "0"},
                                          {"idle", "yes"}})
            mpv_set_option_string(handle_, name, value);
        // The handle is nulled so that ok() fails and the destructor skips it.
        if (mpv_initialize(handle_) < 0) {
            mpv_terminate_destroy(handle_);
            handle_ = nullptr;
            return;
        }
        char apiType[] = MPV_RENDER_API_TYPE_SW;
        mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, apiType}, {MPV_RENDER_PARAM_INVALID, nullptr}};
        // The handle is kept, so the destructor still terminates it, and ok() is false.
        if (mpv_render_context_create(&render_, handle_, params) < 0) {
            render_ = nullptr;
            return;
        }
        // The callbacks are installed only once both objects exist. The destructor clears each one
        // before freeing its object.
        mpv_set_wakeup_callback(handle_, OnWakeUp, &wakeUp_);
        mpv_render_context_set_update_callback(render_, OnWakeUp, &wakeUp_);
    }
    ~BarePlayer()
    {
        if (render_) {
            mpv_render_context_set_update_callback(render_, nullptr, nullptr);
            mpv_render_context_free(render_);
        }
        if (handle_) {
            mpv_set_wakeup_callback(handle_, nullptr, nullptr);
            mpv_terminate_destroy(handle_);
        }
    }
    bool ok() const { return handle_ && render_; }

    bool SetGraph(const std::string& graph) { return SetLavfiGraph(handle_, graph); }
    // The result only tells whether mpv queued the request. Serve drains its reply event without
    // looking at it.
    bool SetGraphAsync(const std::string& graph)
    {
        int result = -1;
        WithLavfiGraph(graph, [&](mpv_node* value) {
            result = mpv_set_property_async(handle_, 0, "vf", MPV_FORMAT_NODE, value);
        });
        return result >= 0;
    }
    bool Load(const std::string& clip)
    {
        const char* command[] = {"loadfile", clip.c_str(), nullptr};
        return mpv_command(handle_, command) >= 0;
    }

    // Waits up to ms for news, drains mpv's events and draws a waiting frame into image; whether
    // one was drawn. False in *ended when the file ended or failed.
    bool Serve(QImage& image, int ms, bool* ended)
    {
        // mpv_wait_event with a timeout of 0 never blocks, so each call consumes only the events
        // already queued.
        wakeUp_.Wait(ms);
        for (;;) {
            const mpv_event* event = mpv_wait_event(handle_, 0);
            if (event->event_id == MPV_EVENT_NONE)
                break;
            if (event->event_id == MPV_EVENT_END_FILE || event->event_id == MPV_EVENT_SHUTDOWN)
                *ended = true;
        }
        // With no new frame, nothing is drawn and image keeps its old contents.
        if (!(mpv_render_context_update(render_) & MPV_RENDER_UPDATE_FRAME))
            return false;
        int size[2] = {image.width(), image.height()};
        // "bgr0" with the image's own stride writes the bytes the way Format_RGB32 stores them on
        // little-endian machines. noWait makes the render return without waiting for the frame's
        // display time.
        char format[] = "bgr0";
        size_t stride = static_cast<size_t>(image.bytesPerLine());
        int noWait = 0;
        mpv_render_param params[] = {
            {MPV_RENDER_PARAM_SW_SIZE, size},
            {MPV_RENDER_PARAM_SW_FORMAT, format},
            {MPV_RENDER_PARAM_SW_STRIDE, &stride},
            {MPV_RENDER_PARAM_SW_POINTER, image.bits()},
            {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &noWait},
            {MPV_RENDER_PARAM_INVALID, nullptr},
        };
        return mpv_render_context_render(render_, params) >= 0;
    }

private:
    mpv_handle* handle_ = nullptr;
    mpv_render_context* render_ = nullptr;
    WakeUp wakeUp_;
};

}  // namespace

std::vector<double> MpvVfChangeToFrame(const std::string& clip, QSize size, const std::string& first,
                                       const std::vector<VfChange>& changes, double playSeconds)
{
    BarePlayer player;
    if (!player.ok()) {
        std::fprintf(stderr, "libmpv does not start\n");
        return {};
    }
    if (!player.SetGraph(first) || !player.Load(clip)) {
        std::fprintf(stderr, "libmpv refuses the graph or the clip\n");
        return {};
    }
    QImage frame(size, QImage::Format_RGB32);
    QImage last;
    bool ended = false;
    QElapsedTimer clock;
    clock.start();
    // Playing for a while after the first frame.
    qint64 firstFrame = -1;
    // The 30 s cap includes the wait for the first frame. With playSeconds 1.5, the loop stops
    // 1500 ms after that frame.
    while (!ended && clock.elapsed() < 30000) {
        if (player.Serve(frame, 5, &ended)) {
            // Copied because the next render overwrites frame's buffer.
            last = frame.copy();
            if (firstFrame < 0)
                firstFrame = clock.elapsed();
        }
        if (firstFrame >= 0 && clock.elapsed() - firstFrame >= playSeconds * 1000)
            break;
    }
    std::vector<double> times;
    for (const VfChange& change : changes) {
        const QImage before = last;
        QElapsedTimer since;
        since.start();
        // Each change still pushes an entry, so times always has one value per change. Once the
        // file has ended, every later change gets -1.
        if (ended || last.isNull() || !player.SetGraphAsync(change.graph)) {
            times.push_back(-1);
            continue;
        }
        double ms = -1;
        while (!ended && since.elapsed() < 10000) {
            if (!player.Serve(frame, 5, &ended))
                continue;
            last = frame.copy();
            if (change.shows(last, before)) {
                // Nanoseconds give fractional milliseconds, e.g. 42,500,000 ns gives 42.5.
                ms = static_cast<double>(since.nsecsElapsed()) / 1e6;
                break;
            }
        }
        times.push_back(ms);
        // A second of playing through the new graph before the next change.
        QElapsedTimer settle;
        settle.start();
        // Frames keep being drawn, so last comes from the new graph and serves as the next
        // change's before.
        while (!ended && settle.elapsed() < 1000)
            if (player.Serve(frame, 5, &ended))
                last = frame.copy();
    }
    return times;
}
