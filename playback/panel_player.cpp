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
#include "script/dvd_title_set.h"

namespace {

std::string& DefaultAudioOutput()
{
    static std::string name;
    return name;
}

// The reply id of the observed pause.
constexpr uint64_t kPause = MpvSession::kPlayerPropertyIds;

// An open that has not loaded after this long gives up (a stalled network share, for one).
constexpr int kOpenLimitMs = 60000;

constexpr double kUnitsPerSecond = 10'000'000.0;

int64_t ToUnits(double seconds)
{
    return std::llround(seconds * kUnitsPerSecond);
}

}  // namespace

// A loaded file's values as mpv tells them (its position and duration are the session's).
struct PlaybackGraph::LoadedFile {
    bool seekable = false;
    std::vector<MpvTrack> tracks;
    // The first picture was taken undrawn while the values were on their way.
    bool frameOwed = false;
    // The volume, set once the tracks tell there is sound, was refused.
    bool volumeRefused = false;
    // The requests for the file's values still unanswered (0: none).
    uint64_t seekableReply = 0, tracksReply = 0, volumeReply = 0;
};

void PlaybackGraph::SetDefaultAudioOutput(const std::string& name)
{
    DefaultAudioOutput() = name;
}

PlaybackGraph::PlaybackGraph(VideoView* videoWindow)
    : session_([this] { PostNotify(); }, [this] { OnPreloaded(); }),
      audioOutput_(DefaultAudioOutput()),
      videoWindow_(videoWindow)
{}

PlaybackGraph::~PlaybackGraph()
{
    {
        std::lock_guard lock(notifyMutex_);
        notifyWindow_ = nullptr;
    }
    if (videoWindow_)
        videoWindow_->SetFrameSource(nullptr);
    session_.End();
}

void PlaybackGraph::SetVideoWindow(VideoView* window)
{
    if (videoWindow_ && videoWindow_ != window)
        videoWindow_->SetFrameSource(nullptr);
    videoWindow_ = window;
    if (videoWindow_ && session_.loaded() && hasVideo_)
        videoWindow_->SetFrameSource(session_.core());
}

void PlaybackGraph::SetNotifyWindow(QObject* window, int message)
{
    {
        std::lock_guard lock(notifyMutex_);
        notifyWindow_ = window;
        notifyMessage_ = message;
    }
    // News that came while no window was set is told to the new one.
    session_.ClearWakeUp();
    if (session_.core())
        session_.WakeUp();
}

void PlaybackGraph::PostNotify()
{
    std::lock_guard lock(notifyMutex_);
    if (notifyWindow_)
        PostControlEvent(notifyWindow_, notifyMessage_, 0, 0);
}

bool PlaybackGraph::MakePlayer()
{
    return session_.Start(audioOutput_,
                          [](mpv_handle* handle) { mpv_observe_property(handle, kPause, "pause", MPV_FORMAT_FLAG); });
}

HRESULT PlaybackGraph::OpenFile(const std::string& path)
{
    Close();
    if (path.empty())
        return E_INVALIDARG;
    if (!MakePlayer())
        return E_FAIL;
    mpv_handle* handle = session_.handle();

    // An absolute path, so that a name like "x://y" or "-z" is never taken for a protocol or an
    // option.
    std::error_code error;
    std::string target = std::filesystem::absolute(path, error).string();
    if (error)
        return E_INVALIDARG;
    if (encoder::IsDvdTitleSetPath(path)) {
        target = dvdSourceLookup_ ? dvdSourceLookup_(target) : std::string();
        if (target.empty())
            return VFW_E_NOT_FOUND;
    }
    // Opened paused at the start; the state is stopped until Run.
    int pause = 1;
    mpv_set_property(handle, "pause", MPV_FORMAT_FLAG, &pause);

    if (!session_.Load(target))
        return E_FAIL;
    LoadedFile file;
    const HRESULT loaded = WaitForLoad(file);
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
        videoWindow_->SetFrameSource(session_.core());
        if (file.frameOwed)
            videoWindow_->RenderFrame();
    }
    state_ = PlaybackState::Stopped;
    return S_OK;
}

HRESULT PlaybackGraph::WaitForLoad(LoadedFile& file)
{
    // Once loaded, the file's values are read without waiting: the first picture may wait by then,
    // with mpv's core waiting for it to be drawn. It is taken meanwhile and drawn once the view is
    // set.
    MpvCore& core = *session_.core();
    const QDeadlineTimer deadline(kOpenLimitMs);
    while (!deadline.hasExpired()) {
        // A picture waiting holds mpv's core, and no event wakes this wait for it: it is taken at once
        // and the wait is short, or the file's own events could come a quarter second late.
        if (core.FrameWaiting()) {
            QImage none;
            core.Render(none);
            file.frameOwed = true;
        }
        if (const mpv_event* event = core.NextEvent(0.01)) {
            if (const std::optional<HRESULT> done = TakeLoadEvent(*event, file))
                return *done;
        }
    }
    return VFW_E_TIMEOUT;
}

bool PlaybackGraph::ValuesPending(const LoadedFile& file) const
{
    return session_.asking() || file.seekableReply || file.tracksReply || file.volumeReply;
}

std::optional<HRESULT> PlaybackGraph::TakeLoadEvent(const mpv_event& event, LoadedFile& file)
{
    // Events of the file opened before (its end, its last property values) may still be queued: the
    // session tells them apart.
    switch (session_.Take(event)) {
    case MpvNews::LoadRefused:
    case MpvNews::EntryEnded:
        return VFW_E_CANNOT_RENDER;
    case MpvNews::ValueRead:
        return ValuesPending(file) ? std::nullopt : std::optional<HRESULT>(S_OK);
    case MpvNews::None:
        break;
    default:
        return std::nullopt;
    }
    switch (event.event_id) {
    case MPV_EVENT_FILE_LOADED:
        if (session_.started() && !ValuesPending(file) && !AskFileValues(file))
            return E_FAIL;
        return std::nullopt;
    case MPV_EVENT_GET_PROPERTY_REPLY:
        if (!TakeValueReply(event, file))
            return std::nullopt;
        break;
    case MPV_EVENT_SET_PROPERTY_REPLY:
        if (file.volumeReply == 0 || event.reply_userdata != file.volumeReply)
            return std::nullopt;
        file.volumeReply = 0;
        file.volumeRefused = event.error < 0;
        break;
    case MPV_EVENT_SHUTDOWN:
        return E_FAIL;
    default:
        return std::nullopt;
    }
    return ValuesPending(file) ? std::nullopt : std::optional<HRESULT>(S_OK);
}

bool PlaybackGraph::AskFileValues(LoadedFile& file)
{
    MpvCore& core = *session_.core();
    const bool position = session_.AskPosition();
    const bool duration = session_.AskDuration();
    file.seekableReply = core.GetPropertyAsync("seekable", MPV_FORMAT_FLAG);
    file.tracksReply = core.GetPropertyAsync("track-list", MPV_FORMAT_NODE);
    return position && duration && file.seekableReply && file.tracksReply;
}

bool PlaybackGraph::TakeValueReply(const mpv_event& event, LoadedFile& file)
{
    const auto& property = *static_cast<const mpv_event_property*>(event.data);
    const bool ok = event.error >= 0;
    if (event.reply_userdata == file.seekableReply) {
        file.seekableReply = 0;
        file.seekable = ok && PropertyFlag(property, false);
        return true;
    }
    if (event.reply_userdata != file.tracksReply)
        return false;
    file.tracksReply = 0;
    if (ok && property.format == MPV_FORMAT_NODE)
        file.tracks = TrackList(*static_cast<const mpv_node*>(property.data));
    const bool sound = std::any_of(file.tracks.begin(), file.tracks.end(),
                                   [](const MpvTrack& track) { return track.selected && track.type == "audio"; });
    if (sound) {
        double percent = MpvVolumeFromHundredthsOfDb(mute_ ? kVolumeSilent : volume_);
        file.volumeReply = session_.core()->SetPropertyAsync("volume", MPV_FORMAT_DOUBLE, &percent);
        file.volumeRefused = file.volumeReply == 0;
    }
    return true;
}

void PlaybackGraph::ReadLoadedFile(const LoadedFile& file)
{
    session_.MarkLoaded();
    pausedByPlayer_ = true;
    completionSent_ = false;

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
    if (session_.duration() > 0)
        capabilities_ |= AM_SEEKING_CanGetDuration;
}

HRESULT PlaybackGraph::ApplyVolume()
{
    if (!session_.loaded() || !hasAudio_)
        return S_OK;
    double percent = MpvVolumeFromHundredthsOfDb(mute_ ? kVolumeSilent : volume_);
    return mpv_set_property(session_.handle(), "volume", MPV_FORMAT_DOUBLE, &percent) >= 0 ? S_OK : E_FAIL;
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
    if (mpv_set_property(session_.handle(), "pause", MPV_FORMAT_FLAG, &pause) < 0)
        return E_FAIL;
    state_ = PlaybackState::Running;
    return S_OK;
}

HRESULT PlaybackGraph::Pause()
{
    if (state_ != PlaybackState::Running)
        return VFW_E_WRONG_STATE;
    int pause = 1;
    if (mpv_set_property(session_.handle(), "pause", MPV_FORMAT_FLAG, &pause) < 0)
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
    if (mpv_set_property(session_.handle(), "pause", MPV_FORMAT_FLAG, &pause) < 0)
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
    return session_.SeekTo(position / kUnitsPerSecond) ? S_OK : E_FAIL;
}

HRESULT PlaybackGraph::GetCurrentPosition(int64_t* position) const
{
    if (!position)
        return E_POINTER;
    if (state_ == PlaybackState::Closed)
        return E_UNEXPECTED;
    *position = ToUnits(session_.position());
    return S_OK;
}

HRESULT PlaybackGraph::GetDuration(int64_t* duration) const
{
    if (!duration)
        return E_POINTER;
    if (state_ == PlaybackState::Closed)
        return E_UNEXPECTED;
    if (!(session_.duration() > 0))
        return E_NOTIMPL;
    *duration = ToUnits(session_.duration());
    return S_OK;
}

HRESULT PlaybackGraph::HandleEvents(GraphEventCallback* callback)
{
    if (!callback)
        return E_POINTER;
    if (!session_.core())
        return E_UNEXPECTED;
    // Cleared first: news that comes while the queue drains posts the next message.
    session_.ClearWakeUp();
    session_.Drain([&](const mpv_event& event) {
        long code = 0;
        intptr_t first = 0;
        if (Dispatch(event, code, first))
            callback->OnGraphEvent(code, first, 0);
    });
    TakeFrame();
    return S_OK;
}

QSize PlaybackGraph::videoSize() const
{
    if (!hasVideo_ || !videoSize_.isEmpty() || !session_.core())
        return videoSize_;
    mpv_handle* handle = session_.handle();
    const QSize decoded(static_cast<int>(ReadInt(handle, "width", 0)), static_cast<int>(ReadInt(handle, "height", 0)));
    return UprightSize(decoded, rotation_);
}

void PlaybackGraph::OnPreloaded()
{
    // Sideways pictures are turned upright by a filter; the graph of the file before is dropped.
    mpv_handle* handle = session_.handle();
    rotation_ = TrackRotation(handle, FirstVideoTrack(handle));
    SetLavfiGraph(handle, UprightFilter(rotation_));
}

bool PlaybackGraph::Dispatch(const mpv_event& event, long& code, intptr_t& first)
{
    switch (session_.Take(event)) {
    case MpvNews::PositionChanged:
    case MpvNews::DurationChanged:
    case MpvNews::EndReachedChanged:
        return CompletedAtEnd(code);
    case MpvNews::EntryEnded: {
        const auto& end = *static_cast<const mpv_event_end_file*>(event.data);
        if (!session_.loaded())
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
    case MpvNews::None:
        break;
    default:
        return false;
    }
    if (event.event_id != MPV_EVENT_PROPERTY_CHANGE || event.reply_userdata != kPause || !session_.loaded())
        return false;
    pausedByPlayer_ = PropertyFlag(*static_cast<const mpv_event_property*>(event.data), pausedByPlayer_);
    return CompletedAtEnd(code);
}

bool PlaybackGraph::CompletedAtEnd(long& code)
{
    // keep-open holds the last frame and pauses there: that is the end of the file.
    if (!session_.endReached()) {
        completionSent_ = false;
    } else if (pausedByPlayer_ && !completionSent_ && state_ != PlaybackState::Closed) {
        completionSent_ = true;
        code = EC_COMPLETE;
        return true;
    }
    return false;
}

void PlaybackGraph::TakeFrame()
{
    MpvCore* core = session_.core();
    if (!core || !core->FrameWaiting())
        return;
    if (videoWindow_ && session_.loaded() && hasVideo_) {
        videoWindow_->RenderFrame();
    } else {
        QImage none;
        core->Render(none);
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
    return mpv_command(session_.handle(), command) >= 0 ? S_OK : E_FAIL;
}

void PlaybackGraph::Close()
{
    if (videoWindow_)
        videoWindow_->SetFrameSource(nullptr);
    // Unloads whatever is open or still loading; its end event is told apart by its entry id.
    session_.Unload();
    state_ = PlaybackState::Closed;
    capabilities_ = 0;
    hasAudio_ = false;
    hasVideo_ = false;
    videoSize_ = QSize();
    pausedByPlayer_ = true;
    completionSent_ = false;
}
