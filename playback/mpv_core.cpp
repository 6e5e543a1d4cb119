#include "playback/mpv_core.h"

#include <utility>

namespace {

// Options that make the player an embedded one. The script loaders are named one by one because
// libmpv loads some built-in scripts unless told not to; names this mpv does not know are passed
// over.
const std::pair<const char*, const char*> kEmbeddedOptions[] = {
    {"config", "no"},
    {"terminal", "no"},
    {"msg-level", "all=no"},
    {"load-scripts", "no"},
    {"osc", "no"},
    {"ytdl", "no"},
    {"load-stats-overlay", "no"},
    {"load-osd-console", "no"},
    {"load-auto-profiles", "no"},
    {"input-default-bindings", "no"},
    {"input-vo-keyboard", "no"},
    {"osd-level", "0"},
    {"vo", "libmpv"},
    {"hwdec", "no"},
    {"idle", "yes"},
    // At the end of the file the last frame stays and the player pauses instead of unloading.
    {"keep-open", "yes"},
    {"keepaspect", "yes"},
    // Files open paused; the owner starts them.
    {"pause", "yes"},
    // Absolute seeks land on the asked position, not on the key frame before it.
    {"hr-seek", "yes"},
    // A cover picture in an audio file is not video.
    {"audio-display", "no"},
    {"sub-auto", "no"},
    {"audio-fallback-to-null", "yes"},
    {"video-rotate", "no"},
};

void OnMpvWakeUp(void* context)
{
    const auto* wakeUp = static_cast<const MpvCore::WakeUp*>(context);
    if (*wakeUp)
        (*wakeUp)();
}

}  // namespace

void SetEmbeddedPlayerOptions(mpv_handle* handle)
{
    for (const auto& [name, value] : kEmbeddedOptions)
        mpv_set_option_string(handle, name, value);
}

MpvCore::MpvCore(const std::string& audioOutput, WakeUp wakeUp) : wakeUp_(std::move(wakeUp))
{
    // mpv_create returns null under a non-C LC_NUMERIC.
    handle_ = mpv_create();
    if (!handle_)
        return;
    SetEmbeddedPlayerOptions(handle_);
    if (!audioOutput.empty())
        mpv_set_option_string(handle_, "ao", audioOutput.c_str());
    if (mpv_initialize(handle_) < 0) {
        mpv_terminate_destroy(handle_);
        handle_ = nullptr;
        return;
    }

    char apiType[] = MPV_RENDER_API_TYPE_SW;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_API_TYPE, apiType},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    if (mpv_render_context_create(&render_, handle_, params) < 0) {
        render_ = nullptr;
        return;
    }
    mpv_set_wakeup_callback(handle_, OnMpvWakeUp, &wakeUp_);
    mpv_render_context_set_update_callback(render_, OnMpvWakeUp, &wakeUp_);
}

MpvCore::~MpvCore()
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

const mpv_event* MpvCore::NextEvent(double timeout)
{
    if (!handle_)
        return nullptr;
    const mpv_event* event = mpv_wait_event(handle_, timeout);
    return event->event_id == MPV_EVENT_NONE ? nullptr : event;
}

uint64_t MpvCore::CommandAsync(const std::vector<mpv_node>& arguments)
{
    if (!handle_)
        return 0;
    std::vector<mpv_node> values = arguments;
    mpv_node_list list{static_cast<int>(values.size()), values.data(), nullptr};
    mpv_node command;
    command.format = MPV_FORMAT_NODE_ARRAY;
    command.u.list = &list;
    const uint64_t id = ++lastReplyId_;
    return mpv_command_node_async(handle_, id, &command) < 0 ? 0 : id;
}

uint64_t MpvCore::SetPropertyAsync(const char* name, mpv_format format, void* data)
{
    if (!handle_)
        return 0;
    const uint64_t id = ++lastReplyId_;
    return mpv_set_property_async(handle_, id, name, format, data) < 0 ? 0 : id;
}

uint64_t MpvCore::GetPropertyAsync(const char* name, mpv_format format)
{
    if (!handle_)
        return 0;
    const uint64_t id = ++lastReplyId_;
    return mpv_get_property_async(handle_, id, name, format) < 0 ? 0 : id;
}

bool MpvCore::FrameWaiting()
{
    return render_ && (mpv_render_context_update(render_) & MPV_RENDER_UPDATE_FRAME) != 0;
}

bool MpvCore::Render(QImage& image, bool* fresh)
{
    if (!render_)
        return false;
    if (fresh) {
        // The frame waiting stays until it is drawn below; without one, the last is drawn again.
        mpv_render_frame_info info{};
        *fresh = mpv_render_context_get_info(render_, {MPV_RENDER_PARAM_NEXT_FRAME_INFO, &info}) >= 0 &&
                 (info.flags & MPV_RENDER_FRAME_INFO_PRESENT) != 0 && (info.flags & MPV_RENDER_FRAME_INFO_REDRAW) == 0;
    }
    // Video timed to audio is handed over ahead of its display time; waiting for that time here
    // would hold the UI thread for most of every frame period.
    int noWait = 0;
    if (image.isNull()) {
        int skip = 1;
        mpv_render_param params[] = {
            {MPV_RENDER_PARAM_SKIP_RENDERING, &skip},
            {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &noWait},
            {MPV_RENDER_PARAM_INVALID, nullptr},
        };
        return mpv_render_context_render(render_, params) >= 0;
    }
    int size[2] = {image.width(), image.height()};
    char format[] = "bgr0";
    size_t stride = static_cast<size_t>(image.bytesPerLine());
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_SW_SIZE, size},
        {MPV_RENDER_PARAM_SW_FORMAT, format},
        {MPV_RENDER_PARAM_SW_STRIDE, &stride},
        {MPV_RENDER_PARAM_SW_POINTER, image.bits()},
        {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &noWait},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    if (mpv_render_context_render(render_, params) < 0)
        return false;
    // "bgr0" leaves the fourth byte undefined; RGB32 wants it opaque.
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] |= 0xff000000u;
    }
    return true;
}

mpv_node MpvCore::Text(const char* text)
{
    mpv_node node;
    node.format = MPV_FORMAT_STRING;
    node.u.string = const_cast<char*>(text);
    return node;
}

mpv_node MpvCore::Number(double value)
{
    mpv_node node;
    node.format = MPV_FORMAT_DOUBLE;
    node.u.double_ = value;
    return node;
}
