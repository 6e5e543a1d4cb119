#include "playback/panel_player.h"

#include <QDeadlineTimer>
#include <QImage>
#include <QObject>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "controls/control_event.h"
#include "playback/dvd_source.h"
#include "playback/mpv_core.h"
#include "playback/mpv_properties.h"
#include "playback/mpv_volume.h"
#include "playback/video_rotation.h"
#include "playback/video_view.h"

namespace {

std::string& DefaultAudioOutput()
{
    static std::string name;
    return name;
}

// Reply ids of the observed properties.
enum ObservedProperty : uint64_t { kTimePos = 1, kDuration, kEofReached, kPause };
// Called once a file is open, before its first picture is decoded.
constexpr uint64_t kPreloadedHook = 100;

// An open that has not loaded after this long gives up (a stalled network share, for one).
constexpr int kOpenLimitMs = 60000;

constexpr double kUnitsPerSecond = 10'000'000.0;

double DoubleValue(const mpv_event_property& property, double otherwise)
{
    return property.format == MPV_FORMAT_DOUBLE ? *static_cast<const double*>(property.data) : otherwise;
}

bool FlagValue(const mpv_event_property& property, bool otherwise)
{
    return property.format == MPV_FORMAT_FLAG ? *static_cast<const int*>(property.data) != 0 : otherwise;
}

int64_t ToUnits(double seconds)
{
    return std::llround(seconds * kUnitsPerSecond);
}

}  // namespace

// A loaded file's values as mpv tells them.
struct PlaybackGraph::LoadedFile {
    double timePos = 0;
    double duration = 0;
    bool seekable = false;
    std::vector<MpvTrack> tracks;
    // The first picture was taken undrawn while the values were on their way.
    bool frameOwed = false;
    // The volume, set once the tracks tell there is sound, was refused.
    bool volumeRefused = false;
};

void PlaybackGraph::SetDefaultAudioOutput(const std::string& name)
{
    DefaultAudioOutput() = name;
}

PlaybackGraph::PlaybackGraph(VideoView* videoWindow) : audioOutput_(DefaultAudioOutput()), videoWindow_(videoWindow) {}

PlaybackGraph::~PlaybackGraph()
{
    {
        std::lock_guard lock(notifyMutex_);
        notifyWindow_ = nullptr;
    }
    if (videoWindow_)
        videoWindow_->SetFrameSource(nullptr);
    core_.reset();
}

void PlaybackGraph::SetVideoWindow(VideoView* window)
{
    if (videoWindow_ && videoWindow_ != window)
        videoWindow_->SetFrameSource(nullptr);
    videoWindow_ = window;
    if (videoWindow_ && loaded_ && hasVideo_)
        videoWindow_->SetFrameSource(core_.get());
}

void PlaybackGraph::SetNotifyWindow(QObject* window, int message)
{
    {
        std::lock_guard lock(notifyMutex_);
        notifyWindow_ = window;
        notifyMessage_ = message;
    }
    // News that came while no window was set is told to the new one.
    notifyPending_ = false;
    if (core_)
        WakeUp();
}

void PlaybackGraph::WakeUp()
{
    if (notifyPending_.exchange(true))
        return;
    std::lock_guard lock(notifyMutex_);
    if (notifyWindow_)
        PostControlEvent(notifyWindow_, notifyMessage_, 0, 0);
}

bool PlaybackGraph::MakePlayer()
{
    if (core_ && core_->ok())
        return true;
    core_.reset();
    auto core = std::make_unique<MpvCore>(audioOutput_, [this] { WakeUp(); });
    if (!core->ok())
        return false;
    mpv_handle* handle = core->handle();
    mpv_observe_property(handle, kTimePos, "time-pos", MPV_FORMAT_DOUBLE);
    mpv_observe_property(handle, kDuration, "duration", MPV_FORMAT_DOUBLE);
    mpv_observe_property(handle, kEofReached, "eof-reached", MPV_FORMAT_FLAG);
    mpv_observe_property(handle, kPause, "pause", MPV_FORMAT_FLAG);
    mpv_hook_add(handle, kPreloadedHook, "on_preloaded", 0);
    core_ = std::move(core);
    return true;
}

HRESULT PlaybackGraph::OpenFile(const std::string& path)
{
    Close();
    if (path.empty())
        return E_INVALIDARG;
    if (!MakePlayer())
        return E_FAIL;
    mpv_handle* handle = core_->handle();

    // An absolute path, so that a name like "x://y" or "-z" is never taken for a protocol or an
    // option.
    std::error_code error;
    std::string target = std::filesystem::absolute(path, error).string();
    if (error)
        return E_INVALIDARG;
    std::string device;
    if (IsDvdTitleSetPath(path)) {
        const int title = dvdTitleLookup_ ? dvdTitleLookup_(path) : -1;
        if (title < 0)
            return VFW_E_NOT_FOUND;
        const DvdPlayback dvd = DvdPlaybackFor(target, title);
        target = dvd.url;
        device = dvd.device;
    }
    mpv_set_property_string(handle, "dvd-device", device.c_str());
    // Opened paused at the start; the state is stopped until Run.
    int pause = 1;
    mpv_set_property(handle, "pause", MPV_FORMAT_FLAG, &pause);

    const uint64_t loadReply = core_->CommandAsync({MpvCore::Text("loadfile"), MpvCore::Text(target.c_str())});
    if (loadReply == 0)
        return E_FAIL;
    LoadedFile file;
    const HRESULT loaded = WaitForLoad(loadReply, file);
    if (FAILED(loaded)) {
        Close();
        return loaded;
    }
    ReadLoadedFile(file);
    // Nothing to play (a file of subtitles alone, for one).
    if (!hasAudio_ && !hasVideo_) {
        Close();
        return VFW_E_CANNOT_RENDER;
    }
    if (file.volumeRefused) {
        Close();
        return E_FAIL;
    }
    if (videoWindow_ && hasVideo_) {
        videoWindow_->SetFrameSource(core_.get());
        if (file.frameOwed)
            videoWindow_->RenderFrame();
    }
    state_ = PlaybackState::Stopped;
    return S_OK;
}

HRESULT PlaybackGraph::WaitForLoad(uint64_t loadReply, LoadedFile& file)
{
    // Events of the file opened before (its end, its last property values) may still be queued:
    // only a start that follows this load's reply is this file's.
    bool replied = false;
    // Once loaded, the file's values are read without waiting: the first picture may wait by then,
    // with mpv's core waiting for it to be drawn. It is taken meanwhile and drawn once the view is
    // set.
    uint64_t timePosReply = 0, durationReply = 0, seekableReply = 0, tracksReply = 0, volumeReply = 0;
    const auto valuesPending = [&] {
        return timePosReply || durationReply || seekableReply || tracksReply || volumeReply;
    };
    const QDeadlineTimer deadline(kOpenLimitMs);
    while (!deadline.hasExpired()) {
        if (valuesPending() && core_->FrameWaiting()) {
            QImage none;
            core_->Render(none);
            file.frameOwed = true;
        }
        const mpv_event* event = core_->NextEvent(valuesPending() ? 0.01 : 0.25);
        if (!event)
            continue;
        switch (event->event_id) {
        case MPV_EVENT_COMMAND_REPLY:
            if (event->reply_userdata == loadReply) {
                if (event->error < 0)
                    return VFW_E_CANNOT_RENDER;
                replied = true;
            }
            break;
        case MPV_EVENT_START_FILE:
            if (replied)
                entryId_ = static_cast<const mpv_event_start_file*>(event->data)->playlist_entry_id;
            break;
        case MPV_EVENT_END_FILE: {
            const auto* end = static_cast<const mpv_event_end_file*>(event->data);
            if (entryId_ >= 0 && end->playlist_entry_id == entryId_)
                return VFW_E_CANNOT_RENDER;
            break;
        }
        case MPV_EVENT_HOOK:
            OnHook(*event);
            break;
        case MPV_EVENT_FILE_LOADED:
            if (entryId_ < 0 || valuesPending())
                break;
            timePosReply = core_->GetPropertyAsync("time-pos", MPV_FORMAT_DOUBLE);
            durationReply = core_->GetPropertyAsync("duration", MPV_FORMAT_DOUBLE);
            seekableReply = core_->GetPropertyAsync("seekable", MPV_FORMAT_FLAG);
            tracksReply = core_->GetPropertyAsync("track-list", MPV_FORMAT_NODE);
            if (!timePosReply || !durationReply || !seekableReply || !tracksReply)
                return E_FAIL;
            break;
        case MPV_EVENT_GET_PROPERTY_REPLY: {
            const auto& property = *static_cast<const mpv_event_property*>(event->data);
            const bool ok = event->error >= 0;
            if (event->reply_userdata == timePosReply) {
                timePosReply = 0;
                file.timePos = ok ? DoubleValue(property, 0) : 0;
            } else if (event->reply_userdata == durationReply) {
                durationReply = 0;
                file.duration = ok ? DoubleValue(property, 0) : 0;
            } else if (event->reply_userdata == seekableReply) {
                seekableReply = 0;
                file.seekable = ok && FlagValue(property, false);
            } else if (event->reply_userdata == tracksReply) {
                tracksReply = 0;
                if (ok && property.format == MPV_FORMAT_NODE)
                    file.tracks = TrackList(*static_cast<const mpv_node*>(property.data));
                const bool sound = std::any_of(file.tracks.begin(), file.tracks.end(), [](const MpvTrack& track) {
                    return track.selected && track.type == "audio";
                });
                if (sound) {
                    double percent = MpvVolumeFromHundredthsOfDb(mute_ ? kVolumeSilent : volume_);
                    volumeReply = core_->SetPropertyAsync("volume", MPV_FORMAT_DOUBLE, &percent);
                    file.volumeRefused = volumeReply == 0;
                }
            } else {
                break;
            }
            if (!valuesPending())
                return S_OK;
            break;
        }
        case MPV_EVENT_SET_PROPERTY_REPLY:
            if (volumeReply != 0 && event->reply_userdata == volumeReply) {
                volumeReply = 0;
                file.volumeRefused = event->error < 0;
                if (!valuesPending())
                    return S_OK;
            }
            break;
        case MPV_EVENT_SHUTDOWN:
            return E_FAIL;
        default:
            break;
        }
    }
    return VFW_E_TIMEOUT;
}

void PlaybackGraph::ReadLoadedFile(const LoadedFile& file)
{
    loaded_ = true;
    timePos_ = file.timePos;
    duration_ = file.duration;
    eofReached_ = false;
    pausedByPlayer_ = true;
    completionSent_ = false;
    seekReply_ = 0;
    seekAcknowledged_ = false;

    hasAudio_ = false;
    hasVideo_ = false;
    QSize stored;
    for (const MpvTrack& track : file.tracks) {
        if (!track.selected)
            continue;
        if (track.type == "audio") {
            hasAudio_ = true;
        } else if (track.type == "video" && !track.albumart) {
            hasVideo_ = true;
            stored = track.demuxSize;
        }
    }
    // The container's size; without it, the decoder's, asked for when wanted.
    if (hasVideo_)
        videoSize_ = UprightSize(stored, rotation_);

    capabilities_ = AM_SEEKING_CanGetCurrentPos;
    if (file.seekable)
        capabilities_ |= AM_SEEKING_CanSeekAbsolute | AM_SEEKING_CanSeekForwards | AM_SEEKING_CanSeekBackwards;
    if (duration_ > 0)
        capabilities_ |= AM_SEEKING_CanGetDuration;
}

HRESULT PlaybackGraph::ApplyVolume()
{
    if (!loaded_ || !hasAudio_)
        return S_OK;
    double percent = MpvVolumeFromHundredthsOfDb(mute_ ? kVolumeSilent : volume_);
    return mpv_set_property(core_->handle(), "volume", MPV_FORMAT_DOUBLE, &percent) >= 0 ? S_OK : E_FAIL;
}

HRESULT PlaybackGraph::SetVolume(int32_t hundredthsOfDb)
{
    if (hundredthsOfDb < kVolumeSilent || hundredthsOfDb > kVolumeFull)
        return E_INVALIDARG;
    volume_ = hundredthsOfDb;
    return ApplyVolume();
}

HRESULT PlaybackGraph::SetMute(bool mute)
{
    mute_ = mute;
    return ApplyVolume();
}

HRESULT PlaybackGraph::Run()
{
    if (state_ != PlaybackState::Paused && state_ != PlaybackState::Stopped)
        return VFW_E_WRONG_STATE;
    int pause = 0;
    if (mpv_set_property(core_->handle(), "pause", MPV_FORMAT_FLAG, &pause) < 0)
        return E_FAIL;
    state_ = PlaybackState::Running;
    return S_OK;
}

HRESULT PlaybackGraph::Pause()
{
    if (state_ != PlaybackState::Running)
        return VFW_E_WRONG_STATE;
    int pause = 1;
    if (mpv_set_property(core_->handle(), "pause", MPV_FORMAT_FLAG, &pause) < 0)
        return E_FAIL;
    state_ = PlaybackState::Paused;
    return S_OK;
}

HRESULT PlaybackGraph::Stop()
{
    if (state_ == PlaybackState::Closed)
        return VFW_E_WRONG_STATE;
    if (state_ == PlaybackState::Stopped)
        return S_OK;
    // mpv's own stop unloads the file and leaves the view black: hold the picture instead.
    int pause = 1;
    if (mpv_set_property(core_->handle(), "pause", MPV_FORMAT_FLAG, &pause) < 0)
        return E_FAIL;
    state_ = PlaybackState::Stopped;
    const uint32_t rewind = AM_SEEKING_CanSeekAbsolute | AM_SEEKING_CanGetDuration;
    if ((capabilities_ & rewind) == rewind)
        return SeekTo(0);
    return S_OK;
}

HRESULT PlaybackGraph::SeekTo(int64_t position)
{
    if (state_ == PlaybackState::Closed)
        return E_UNEXPECTED;
    // mpv counts a negative absolute position from the end.
    const double seconds = position > 0 ? position / kUnitsPerSecond : 0.0;
    const uint64_t reply = core_->CommandAsync(
        {MpvCore::Text("seek"), MpvCore::Number(seconds), MpvCore::Text("absolute+exact")});
    if (reply == 0)
        return E_FAIL;
    seekReply_ = reply;
    seekAcknowledged_ = false;
    seekTarget_ = seconds;
    return S_OK;
}

HRESULT PlaybackGraph::GetCurrentPosition(int64_t* position) const
{
    if (!position)
        return E_POINTER;
    if (state_ == PlaybackState::Closed)
        return E_UNEXPECTED;
    *position = ToUnits(seekReply_ != 0 ? seekTarget_ : timePos_);
    return S_OK;
}

HRESULT PlaybackGraph::GetDuration(int64_t* duration) const
{
    if (!duration)
        return E_POINTER;
    if (state_ == PlaybackState::Closed)
        return E_UNEXPECTED;
    if (!(duration_ > 0))
        return E_NOTIMPL;
    *duration = ToUnits(duration_);
    return S_OK;
}

HRESULT PlaybackGraph::HandleEvents(GraphEventCallback* callback)
{
    if (!callback)
        return E_POINTER;
    if (!core_)
        return E_UNEXPECTED;
    // Cleared first: news that comes while the queue drains posts the next message.
    notifyPending_ = false;
    while (core_) {
        const mpv_event* event = core_->NextEvent(0);
        if (!event)
            break;
        long code = 0;
        intptr_t first = 0;
        if (Dispatch(*event, code, first))
            callback->OnGraphEvent(code, first, 0);
    }
    TakeFrame();
    return S_OK;
}

QSize PlaybackGraph::videoSize() const
{
    if (!hasVideo_ || !videoSize_.isEmpty() || !core_)
        return videoSize_;
    mpv_handle* handle = core_->handle();
    const QSize decoded(static_cast<int>(ReadInt(handle, "width", 0)), static_cast<int>(ReadInt(handle, "height", 0)));
    return UprightSize(decoded, rotation_);
}

void PlaybackGraph::OnHook(const mpv_event& event)
{
    const auto& hook = *static_cast<const mpv_event_hook*>(event.data);
    if (event.reply_userdata == kPreloadedHook) {
        // Sideways pictures are turned upright by a filter; the graph of the file before is dropped.
        mpv_handle* handle = core_->handle();
        int64_t video = -1;
        const int64_t tracks = ReadInt(handle, "track-list/count", 0);
        for (int64_t i = 0; i < tracks && video < 0; ++i) {
            const std::string prefix = "track-list/" + std::to_string(i) + "/";
            if (ReadText(handle, prefix + "type") == "video" && !ReadFlag(handle, prefix + "albumart"))
                video = i;
        }
        rotation_ = TrackRotation(handle, video);
        SetLavfiGraph(handle, UprightFilter(rotation_));
    }
    // mpv waits for every hook to be continued.
    mpv_hook_continue(core_->handle(), hook.id);
}

bool PlaybackGraph::Dispatch(const mpv_event& event, long& code, intptr_t& first)
{
    switch (event.event_id) {
    case MPV_EVENT_HOOK:
        OnHook(event);
        return false;
    case MPV_EVENT_PROPERTY_CHANGE: {
        // Values seen before this file loaded belong to the one before.
        if (!loaded_)
            return false;
        const auto& property = *static_cast<const mpv_event_property*>(event.data);
        switch (event.reply_userdata) {
        case kTimePos:
            timePos_ = DoubleValue(property, timePos_);
            break;
        case kDuration:
            duration_ = DoubleValue(property, duration_);
            break;
        case kEofReached:
            eofReached_ = FlagValue(property, false);
            break;
        case kPause:
            pausedByPlayer_ = FlagValue(property, pausedByPlayer_);
            break;
        default:
            return false;
        }
        // keep-open holds the last frame and pauses there: that is the end of the file.
        if (!eofReached_) {
            completionSent_ = false;
        } else if (pausedByPlayer_ && !completionSent_ && state_ != PlaybackState::Closed) {
            completionSent_ = true;
            code = EC_COMPLETE;
            return true;
        }
        return false;
    }
    case MPV_EVENT_COMMAND_REPLY:
        if (seekReply_ != 0 && event.reply_userdata == seekReply_) {
            if (event.error < 0)
                seekReply_ = 0;  // refused: the position stays where it was
            else
                seekAcknowledged_ = true;
        }
        return false;
    case MPV_EVENT_PLAYBACK_RESTART:
        // Only the restart after the last seek's reply shows where that seek landed; earlier
        // restarts belong to seeks that have been overtaken.
        if (seekReply_ != 0 && seekAcknowledged_) {
            seekReply_ = 0;
            seekAcknowledged_ = false;
            timePos_ = ReadDouble(core_->handle(), "time-pos", seekTarget_);
        }
        return false;
    case MPV_EVENT_END_FILE: {
        const auto& end = *static_cast<const mpv_event_end_file*>(event.data);
        if (!loaded_ || end.playlist_entry_id != entryId_)
            return false;
        if (end.reason == MPV_END_FILE_REASON_ERROR) {
            code = EC_ERRORABORT;
            first = end.error;
            return true;
        }
        if (end.reason == MPV_END_FILE_REASON_EOF && !completionSent_) {
            completionSent_ = true;
            code = EC_COMPLETE;
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}

void PlaybackGraph::TakeFrame()
{
    if (!core_ || !core_->FrameWaiting())
        return;
    if (videoWindow_ && loaded_ && hasVideo_) {
        videoWindow_->RenderFrame();
    } else {
        QImage none;
        core_->Render(none);
    }
}

HRESULT PlaybackGraph::SaveSnapshot(const std::string& path)
{
    if (state_ == PlaybackState::Closed || !hasVideo_)
        return E_UNEXPECTED;
    std::error_code error;
    if (path.empty() || std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::not_found)
        return E_INVALIDARG;
    const char* command[] = {"screenshot-to-file", path.c_str(), "video", nullptr};
    return mpv_command(core_->handle(), command) >= 0 ? S_OK : E_FAIL;
}

void PlaybackGraph::Close()
{
    if (videoWindow_)
        videoWindow_->SetFrameSource(nullptr);
    // Unloads whatever is open or still loading; its end event is told apart by its entry id.
    if (core_)
        core_->CommandAsync({MpvCore::Text("stop")});
    state_ = PlaybackState::Closed;
    capabilities_ = 0;
    hasAudio_ = false;
    hasVideo_ = false;
    videoSize_ = QSize();
    entryId_ = -1;
    loaded_ = false;
    timePos_ = 0;
    duration_ = 0;
    eofReached_ = false;
    pausedByPlayer_ = true;
    completionSent_ = false;
    seekReply_ = 0;
    seekAcknowledged_ = false;
}
