#pragma once
// A thin owner of one libmpv player: the handle set up for embedding (no configuration files, no
// scripts, no on-screen controller, no terminal), its software render context, and a wake-up
// function that mpv calls from its own threads whenever events are queued or a new video frame
// waits. Every other call belongs to the UI thread. Used by the player panel's graph and by the
// edit preview.
//
// The UI thread is also the one that draws: while a new frame waits to be drawn, mpv's video output
// waits for it (up to 200 ms), and mpv's core may in turn wait for its video output (a new filter
// graph, the first frame after a seek). A call that waits for the core (mpv_get_property,
// mpv_set_property, mpv_command) can then stall the UI thread until that time limit: where a frame
// may wait, the asynchronous forms below are used, or the frame is drawn first.

#include <mpv/client.h>
#include <mpv/render.h>

#include <QImage>
#include <functional>
#include <string>
#include <vector>

// Sets the options that make a new (not yet initialised) player an embedded one: no configuration,
// scripts, on-screen display, key bindings or automatic subtitles; software decoding into the render
// API; files open paused and keep their last frame at the end.
void SetEmbeddedPlayerOptions(mpv_handle* handle);

class MpvCore {
public:
    // Called on mpv's threads; it may only hand the news on (post an event), never call mpv.
    using WakeUp = std::function<void()>;

    // audioOutput: an mpv audio output name ("null" plays silently); empty for the system's, which
    // falls back to no sound when there is no audio device.
    MpvCore(const std::string& audioOutput, WakeUp wakeUp);
    // Frees the render context before the player is destroyed, as mpv requires.
    ~MpvCore();
    MpvCore(const MpvCore&) = delete;
    MpvCore& operator=(const MpvCore&) = delete;

    // False when mpv refused to start (it refuses under a locale whose LC_NUMERIC is not "C").
    bool ok() const { return handle_ && render_; }
    mpv_handle* handle() const { return handle_; }

    // The next queued event, or nullptr; waits at most timeout seconds (0: does not wait).
    const mpv_event* NextEvent(double timeout);

    // Sends a command without waiting; its reply arrives as MPV_EVENT_COMMAND_REPLY with the id
    // returned (0 when the command could not be queued).
    uint64_t CommandAsync(const std::vector<mpv_node>& arguments);
    // Sets or reads a property without waiting; the answer arrives as MPV_EVENT_SET_PROPERTY_REPLY
    // or MPV_EVENT_GET_PROPERTY_REPLY with the id returned (0 when the request could not be queued).
    // The value set is copied at once.
    uint64_t SetPropertyAsync(const char* name, mpv_format format, void* data);
    uint64_t GetPropertyAsync(const char* name, mpv_format format);

    // Whether a new video frame waits to be drawn since the last call.
    bool FrameWaiting();
    // Draws the current frame, scaled with black bars to keep its shape, into image (its size is
    // the target; Format_RGB32). Never waits for the frame's display time. An empty image only
    // tells mpv the frame was taken, so that playback does not wait for a hidden view. fresh, when
    // given, tells whether it was a frame mpv handed over anew rather than the last one drawn again
    // (a redraw: after a seek or a new filter graph, the picture from before them).
    bool Render(QImage& image, bool* fresh = nullptr);

    // Node helpers for commands.
    static mpv_node Text(const char* text);
    static mpv_node Number(double value);

private:
    mpv_handle* handle_ = nullptr;
    mpv_render_context* render_ = nullptr;
    WakeUp wakeUp_;
    uint64_t lastReplyId_ = 0;
};
