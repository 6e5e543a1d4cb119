// The preview player's playback: starting, pausing, seeking and stopping the source, the volume, and
// mpv's events.
#include "edit/preview/preview_player.h"

#include <QCoreApplication>
#include <QEvent>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "common/app_path.h"
#include "controls/control_event.h"
#include "edit/preview/preview_pictures.h"
#include "playback/dvd_source.h"
#include "playback/mpv_core.h"
#include "playback/mpv_properties.h"
#include "playback/mpv_volume.h"
#include "playback/video_rotation.h"
#include "script/script_parser.h"

namespace {

const QEvent::Type kWakeUpEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

enum ObservedProperty : uint64_t { kTimePos = 1, kDuration, kEofReached };
constexpr uint64_t kPreloadedHook = 100;

// A rebuild whose picture never comes, or shows no difference, holds the next one back no longer.
constexpr int kInFlightLimitMs = 1500;

constexpr double kMicroseconds = 1'000'000.0;

int64_t ToMicroseconds(double seconds)
{
    return std::isfinite(seconds) ? std::llround(seconds * kMicroseconds) : 0;
}

// The first video track that is not a cover picture: its index in the track list, or -1.
int64_t VideoTrack(mpv_handle* handle)
{
    const int64_t tracks = ReadInt(handle, "track-list/count", 0);
    for (int64_t i = 0; i < tracks; ++i) {
        const std::string prefix = "track-list/" + std::to_string(i) + "/";
        if (ReadText(handle, prefix + "type") != "video" || ReadFlag(handle, prefix + "albumart"))
            continue;
        return i;
    }
    return -1;
}

}  // namespace

CPreviewPlayer::CPreviewPlayer(std::string audioOutput) : audioOutput_(std::move(audioOutput))
{
    rebuildTimer_.setSingleShot(true);
    rebuildTimer_.setInterval(0);
    connect(&rebuildTimer_, &QTimer::timeout, this, [this] { Rebuild(); });
    inFlightLimit_.setSingleShot(true);
    inFlightLimit_.setInterval(kInFlightLimitMs);
    connect(&inFlightLimit_, &QTimer::timeout, this, [this] { InFlightTooLong(); });
}

CPreviewPlayer::~CPreviewPlayer()
{
    notify_ = nullptr;
    DropStill();
    phase_ = Phase::Idle;
    for (CEditGraph* graph : {source_.graph, output_.graph})
        if (graph)
            graph->RemoveListener(this);
    // mpv lets go of the hook of a source still loading when it is destroyed.
    core_.reset();
    pictures_.reset();
}

// ---- views and graphs

void CPreviewPlayer::PT_Init(int)
{
    SetView(source_, nullptr, {}, nullptr);
    SetView(output_, nullptr, {}, nullptr);
}

void CPreviewPlayer::PT_InitVideoOrg(IPreviewTarget* view, const QRect& rect, IEditGraph* graph)
{
    SetView(source_, view, rect, graph);
}

void CPreviewPlayer::PT_InitVideoPreview(IPreviewTarget* view, const QRect& rect, IEditGraph* graph)
{
    SetView(output_, view, rect, graph);
}

void CPreviewPlayer::SetView(View& view, IPreviewTarget* target, const QRect& rect, IEditGraph* graph)
{
    auto* own = dynamic_cast<CEditGraph*>(graph);
    if (view.graph && view.graph != own && view.graph != (&view == &source_ ? output_.graph : source_.graph))
        view.graph->RemoveListener(this);
    view.target = target;
    view.size = target && rect.width() > 0 && rect.height() > 0 ? rect.size() : QSize();
    view.graph = own;
    if (own)
        own->AddListener(this);
    if (phase_ != Phase::Idle)
        ScheduleRebuild();
}

void CPreviewPlayer::OnGraphChanged(CEditGraph* graph, const CEditFilter*)
{
    if (graph == output_.graph)
        ScheduleRebuild();
    // The crop frame and the watermarks' outlines follow at once, before mpv's next picture.
    Deliver();
}

void CPreviewPlayer::OnGraphDestroyed(CEditGraph* graph)
{
    if (source_.graph == graph)
        source_.graph = nullptr;
    if (output_.graph == graph) {
        output_.graph = nullptr;
        ScheduleRebuild();
    }
}

// ---- playback control

bool CPreviewPlayer::MakeCore()
{
    if (core_ && core_->ok())
        return true;
    core_.reset();
    auto core = std::make_unique<MpvCore>(audioOutput_, [this] { WakeUp(); });
    if (!core->ok())
        return false;
    mpv_handle* handle = core->handle();
    // The graph's picture is drawn at its own size into the views: nothing is stretched twice.
    mpv_set_property_string(handle, "keepaspect", "no");
    double volumeMax = std::ceil(MpvVolumeForPreviewMax());
    mpv_set_property(handle, "volume-max", MPV_FORMAT_DOUBLE, &volumeMax);
    mpv_observe_property(handle, kTimePos, "time-pos", MPV_FORMAT_DOUBLE);
    mpv_observe_property(handle, kDuration, "duration", MPV_FORMAT_DOUBLE);
    mpv_observe_property(handle, kEofReached, "eof-reached", MPV_FORMAT_FLAG);
    // The graph needs the frame size, known once the file is open and before anything is decoded.
    mpv_hook_add(handle, kPreloadedHook, "on_preloaded", 0);
    core_ = std::move(core);
    outSize_ = QSize();
    outSizeReply_ = 0;
    drawnOnTrust_ = false;
    decodedSizeReply_ = 0;
    graphReply_ = 0;
    volumeReply_ = 0;
    // In the program folder's "temp", where the start-up sweep finds what a killed session left.
    std::string folder;
    if (!pictures_ && GetAppPath(folder))
        pictures_ = std::make_unique<PreviewPictures>(folder + "/temp");
    return true;
}

void CPreviewPlayer::ResetSource()
{
    phase_ = Phase::Idle;
    userPaused_ = false;
    loadReply_ = 0;
    loadReplied_ = false;
    entryId_ = -1;
    loaded_ = false;
    hasVideo_ = false;
    frame_ = QSize();
    rotation_ = 0;
    duration_ = 0;
    timePos_ = 0;
    seekReply_ = 0;
    seekAcknowledged_ = false;
    seekTarget_ = 0;
    rebuildPending_ = false;
    rebuildInFlight_ = false;
    graphFailed_ = false;
    retriedAfterFailure_ = false;
    rebuildTimer_.stop();
    inFlightLimit_.stop();
    redrawOwed_ = false;
    decodedSizeReply_ = 0;
    graphReply_ = 0;
    durationReply_ = 0;
    timePosReply_ = 0;
    tracksReply_ = 0;
    DropStill();
    sourcePicture_ = QImage();
    outputPicture_ = QImage();
}

int CPreviewPlayer::PT_Play(const std::string& scriptPath, QObject* notify)
{
    PT_Stop();
    lastError_.clear();
    notify_ = notify;
    graphBuilds_ = 0;
    framesShown_ = 0;
    stillPictures_ = 0;

    encoder::Script script;
    std::string message;
    if (!encoder::ReadScriptFile(scriptPath, script, message)) {
        lastError_ = message;
        return -1;
    }
    const encoder::ClipSource& source = *script.result->source;
    if (source.kind == encoder::ClipSource::Kind::Image) {
        lastError_ = "the preview script names a picture, not a video: " + source.path;
        return -1;
    }
    std::error_code error;
    std::string target = std::filesystem::absolute(source.path, error).string();
    if (error || !std::filesystem::exists(target, error)) {
        lastError_ = "the source cannot be found: " + source.path;
        return -1;
    }
    std::string device;
    stillSource_ = target;
    if (source.kind == encoder::ClipSource::Kind::DvdTitleSet || IsDvdTitleSetPath(target)) {
        const int title = dvdTitleLookup_ ? dvdTitleLookup_(target) : -1;
        if (title < 0) {
            lastError_ = "no DVD title is found for " + source.path;
            return -1;
        }
        const DvdPlayback dvd = DvdPlaybackFor(target, title);
        target = dvd.url;
        device = dvd.device;
        stillSource_.clear();
    }
    if (!MakeCore()) {
        lastError_ = "the player cannot start";
        return -2;
    }
    // vf outlives the file: the last source's graph goes before the next source loads. Both are
    // queued before the load, in order. (A call that waits may overtake what is queued: the pause is
    // set so, as PT_Pause sets it.)
    SetVf("");
    appliedGraph_.clear();
    mpvGraph_.clear();
    char* dvdDevice = device.data();
    core_->SetPropertyAsync("dvd-device", MPV_FORMAT_STRING, &dvdDevice);
    int pause = 0;
    mpv_set_property(core_->handle(), "pause", MPV_FORMAT_FLAG, &pause);
    ApplyVolume();
    const uint64_t reply = core_->CommandAsync({MpvCore::Text("loadfile"), MpvCore::Text(target.c_str())});
    if (reply == 0) {
        lastError_ = "the player cannot open " + source.path;
        return -1;
    }
    phase_ = Phase::Loading;
    loadReply_ = reply;
    return 0;
}

void CPreviewPlayer::PT_Pause()
{
    // The calls below wait for mpv's core: a picture that waits is drawn first, so that the core
    // does not wait for it in turn.
    if (core_ && core_->FrameWaiting())
        HandleEvents();
    if (!core_ || (phase_ != Phase::Loading && phase_ != Phase::Playing))
        return;
    if (userPaused_) {
        // Playing again, mpv takes the edits shown meanwhile (without decoding the picture again),
        // queued before the unpause so that no picture plays through the graph before them.
        userPaused_ = false;
        CatchUpMpvGraph();
        int play = 0;
        if (core_->SetPropertyAsync("pause", MPV_FORMAT_FLAG, &play) == 0)
            userPaused_ = true;
        return;
    }
    int pause = 1;
    if (mpv_set_property(core_->handle(), "pause", MPV_FORMAT_FLAG, &pause) >= 0)
        userPaused_ = true;
    // The position events still queued are older than the pause.
    if (loaded_ && seekReply_ == 0)
        timePos_ = ReadDouble(core_->handle(), "time-pos", timePos_);
    if (userPaused_)
        StartStill();
}

void CPreviewPlayer::PT_Stop()
{
    if (phase_ == Phase::Idle)
        return;
    // Unloads the source, also one still loading; its end is told apart by its entry id.
    if (core_)
        core_->CommandAsync({MpvCore::Text("stop")});
    ResetSource();
    if (source_.target)
        source_.target->SetPreviewFrame(QImage());
    if (output_.target)
        output_.target->SetPreviewFrame(QImage());
}

PlayState CPreviewPlayer::PT_PlayState()
{
    if (phase_ == Phase::Loading || phase_ == Phase::Playing)
        return userPaused_ ? PLAYSTATE_PAUSED : PLAYSTATE_PLAYING;
    return PLAYSTATE_STOPPED;
}

int64_t CPreviewPlayer::PT_GetStartTime()
{
    // mpv counts every source from 0.
    return 0;
}

int64_t CPreviewPlayer::PT_GetTotalTime()
{
    return duration_ > 0 ? ToMicroseconds(duration_) : 0;
}

int64_t CPreviewPlayer::PT_GetCurentTime()
{
    if (phase_ == Phase::Idle)
        return 0;
    return ToMicroseconds(seekReply_ != 0 ? seekTarget_ : timePos_);
}

void CPreviewPlayer::PT_SetPosEx(int64_t time)
{
    if (!core_ || !loaded_)
        return;
    // mpv counts a negative absolute position from the end.
    const double seconds = time > 0 ? static_cast<double>(time) / kMicroseconds : 0.0;
    // Before the seek: mpv's own refresh for a new graph would otherwise replace it.
    CatchUpMpvGraph();
    const uint64_t reply = core_->CommandAsync(
        {MpvCore::Text("seek"), MpvCore::Number(seconds), MpvCore::Text("absolute+exact")});
    if (reply == 0)
        return;
    seekReply_ = reply;
    seekAcknowledged_ = false;
    seekTarget_ = seconds;
}

void CPreviewPlayer::PT_SetVolume(int volume)
{
    volume_ = std::clamp(volume, 0, kPreviewVolumeMax);
    ApplyVolume();
}

void CPreviewPlayer::ApplyVolume()
{
    if (!core_)
        return;
    double percent = MpvVolumeFromPreviewVolume(volume_);
    // After one still queued, in order.
    if (volumeReply_ != 0)
        volumeReply_ = core_->SetPropertyAsync("volume", MPV_FORMAT_DOUBLE, &percent);
    else
        mpv_set_property(core_->handle(), "volume", MPV_FORMAT_DOUBLE, &percent);
}

double CPreviewPlayer::MpvVolume() const
{
    return core_ ? ReadDouble(core_->handle(), "volume", -1) : -1;
}

// ---- mpv's events

void CPreviewPlayer::WakeUp()
{
    if (!wakePending_.exchange(true))
        QCoreApplication::postEvent(this, new QEvent(kWakeUpEvent));
}

void CPreviewPlayer::customEvent(QEvent* event)
{
    if (event->type() == kWakeUpEvent)
        HandleEvents();
    else
        QObject::customEvent(event);
}

void CPreviewPlayer::HandleEvents()
{
    // Cleared first: news that comes while the queue drains posts the next wake-up.
    wakePending_ = false;
    // Asked before the queue drains: mpv queues the news of a new picture size before that picture.
    const bool waiting = core_ && core_->FrameWaiting();
    while (core_) {
        const mpv_event* event = core_->NextEvent(0);
        if (!event)
            break;
        Dispatch(*event);
    }
    TakeFrame(waiting);
}

void CPreviewPlayer::Dispatch(const mpv_event& event)
{
    switch (event.event_id) {
    case MPV_EVENT_HOOK: {
        const auto& hook = *static_cast<const mpv_event_hook*>(event.data);
        if (event.reply_userdata == kPreloadedHook && phase_ == Phase::Loading && entryId_ >= 0)
            OnPreloaded();
        mpv_hook_continue(core_->handle(), hook.id);
        break;
    }
    case MPV_EVENT_COMMAND_REPLY:
        if (loadReply_ != 0 && event.reply_userdata == loadReply_) {
            loadReply_ = 0;
            if (event.error < 0)
                Fail("the player cannot open the source");
            else
                loadReplied_ = true;
        } else if (seekReply_ != 0 && event.reply_userdata == seekReply_) {
            if (event.error < 0)
                seekReply_ = 0;  // refused: the position stays where it was
            else
                seekAcknowledged_ = true;
        }
        break;
    case MPV_EVENT_START_FILE:
        // Only a start that follows this load's reply is this source's.
        if (phase_ == Phase::Loading && loadReplied_ && entryId_ < 0)
            entryId_ = static_cast<const mpv_event_start_file*>(event.data)->playlist_entry_id;
        break;
    case MPV_EVENT_FILE_LOADED:
        if (phase_ == Phase::Loading && entryId_ >= 0)
            OnFileLoaded();
        break;
    case MPV_EVENT_END_FILE: {
        const auto& end = *static_cast<const mpv_event_end_file*>(event.data);
        if (entryId_ < 0 || end.playlist_entry_id != entryId_)
            break;
        if (end.reason == MPV_END_FILE_REASON_ERROR) {
            Fail(std::string("the source cannot be played: ") + mpv_error_string(end.error));
        } else if (end.reason == MPV_END_FILE_REASON_EOF && phase_ == Phase::Playing) {
            phase_ = Phase::Ended;
            Notify(PREVIEW_ENDED);
        }
        break;
    }
    case MPV_EVENT_VIDEO_RECONFIG:
        OnVideoReconfig();
        break;
    case MPV_EVENT_GET_PROPERTY_REPLY:
        if (!OnLoadReply(event))
            OnPropertyReply(event);
        break;
    case MPV_EVENT_SET_PROPERTY_REPLY:
        if (volumeReply_ != 0 && event.reply_userdata == volumeReply_)
            volumeReply_ = 0;
        else
            OnGraphReply(event);
        break;
    case MPV_EVENT_PLAYBACK_RESTART:
        // Only the restart after the last seek's reply shows where that seek landed.
        if (seekReply_ != 0 && seekAcknowledged_) {
            seekReply_ = 0;
            seekAcknowledged_ = false;
            timePos_ = ReadDouble(core_->handle(), "time-pos", seekTarget_);
            StartStill();
        }
        break;
    case MPV_EVENT_PROPERTY_CHANGE: {
        if (!loaded_)
            break;
        const auto& property = *static_cast<const mpv_event_property*>(event.data);
        if (event.reply_userdata == kTimePos && property.format == MPV_FORMAT_DOUBLE)
            timePos_ = *static_cast<const double*>(property.data);
        else if (event.reply_userdata == kDuration && property.format == MPV_FORMAT_DOUBLE)
            duration_ = *static_cast<const double*>(property.data);
        else if (event.reply_userdata == kEofReached && property.format == MPV_FORMAT_FLAG &&
                 *static_cast<const int*>(property.data) != 0 && phase_ == Phase::Playing) {
            // keep-open holds the last picture and pauses there: that is the end.
            phase_ = Phase::Ended;
            userPaused_ = false;
            Notify(PREVIEW_ENDED);
        }
        break;
    }
    default:
        break;
    }
}

void CPreviewPlayer::OnPreloaded()
{
    mpv_handle* handle = core_->handle();
    const int64_t track = VideoTrack(handle);
    if (track < 0)
        return;  // no video: no graph
    const std::string prefix = "track-list/" + std::to_string(track) + "/";
    rotation_ = TrackRotation(handle, track);
    frame_ = UprightSize(QSize(static_cast<int>(ReadInt(handle, prefix + "demux-w", 0)),
                               static_cast<int>(ReadInt(handle, prefix + "demux-h", 0))),
                         rotation_);
    // Set before the first picture is decoded, so that no picture goes by unsplit.
    rebuildPending_ = false;
    ApplyGraph();
}

void CPreviewPlayer::OnFileLoaded()
{
    loaded_ = true;
    phase_ = Phase::Playing;
    // Read without waiting: the first picture may soon wait, with mpv's core waiting for it to be
    // drawn. Until the tracks are known, pictures are taken undrawn.
    durationReply_ = core_->GetPropertyAsync("duration", MPV_FORMAT_DOUBLE);
    timePosReply_ = core_->GetPropertyAsync("time-pos", MPV_FORMAT_DOUBLE);
    tracksReply_ = core_->GetPropertyAsync("track-list", MPV_FORMAT_NODE);
    if (tracksReply_ == 0)
        OnTracks(nullptr);
    double percent = MpvVolumeFromPreviewVolume(volume_);
    volumeReply_ = core_->SetPropertyAsync("volume", MPV_FORMAT_DOUBLE, &percent);
}

bool CPreviewPlayer::OnLoadReply(const mpv_event& event)
{
    const auto& property = *static_cast<const mpv_event_property*>(event.data);
    const bool ok = event.error >= 0;
    if (durationReply_ != 0 && event.reply_userdata == durationReply_) {
        durationReply_ = 0;
        duration_ = ok && property.format == MPV_FORMAT_DOUBLE ? *static_cast<const double*>(property.data) : 0;
    } else if (timePosReply_ != 0 && event.reply_userdata == timePosReply_) {
        timePosReply_ = 0;
        if (seekReply_ == 0)
            timePos_ = ok && property.format == MPV_FORMAT_DOUBLE ? *static_cast<const double*>(property.data) : 0;
    } else if (tracksReply_ != 0 && event.reply_userdata == tracksReply_) {
        tracksReply_ = 0;
        OnTracks(ok && property.format == MPV_FORMAT_NODE ? static_cast<const mpv_node*>(property.data) : nullptr);
    } else {
        return false;
    }
    return true;
}

void CPreviewPlayer::OnTracks(const mpv_node* trackList)
{
    tracksReply_ = 0;
    hasVideo_ = false;
    if (trackList)
        for (const MpvTrack& track : TrackList(*trackList))
            hasVideo_ = hasVideo_ || (track.type == "video" && track.selected && !track.albumart);
    if (hasVideo_) {
        // Changes made meanwhile.
        if (rebuildPending_)
            rebuildTimer_.start();
    } else {
        // Nothing to show: the views keep their background.
        if (source_.target)
            source_.target->SetPreviewFrame(QImage());
        if (output_.target)
            output_.target->SetPreviewFrame(QImage());
    }
}

void CPreviewPlayer::Fail(const std::string& message)
{
    lastError_ = message;
    if (core_)
        core_->CommandAsync({MpvCore::Text("stop")});
    ResetSource();
    Notify(PREVIEW_FAILED);
}

void CPreviewPlayer::Notify(int code)
{
    if (notify_)
        PostControlEvent(notify_, WM_PREVIEW_NOTIFY, code, 0);
}
