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
#include "script/dvd_title_set.h"
#include "script/script_parser.h"

namespace {

const QEvent::Type kWakeUpEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

// A rebuild whose picture is slow to come holds the next change back no longer (its pictures are told
// by the graph they came through, not by this time).
constexpr int kInFlightLimitMs = 1500;

constexpr double kMicroseconds = 1'000'000.0;

int64_t ToMicroseconds(double seconds)
{
    return std::isfinite(seconds) ? std::llround(seconds * kMicroseconds) : 0;
}

}  // namespace

CPreviewPlayer::CPreviewPlayer(std::string audioOutput)
    : audioOutput_(std::move(audioOutput)),
      session_([this] { PostWakeUp(); },
               [this] {
                   // The graph needs the frame size, known once the file is open and before anything
                   // is decoded.
                   if (phase_ == Phase::Loading && session_.started())
                       OnPreloaded();
               })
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
    session_.End();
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

void CPreviewPlayer::PT_SetOutputFrame(const std::optional<OutputFrame>& frame)
{
    if (frame == outputFrame_)
        return;
    outputFrame_ = frame;
    ScheduleRebuild();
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
    return session_.Start(audioOutput_, [this](mpv_handle* handle) {
        // The graph's picture is drawn at its own size into the views: nothing is stretched twice.
        mpv_set_property_string(handle, "keepaspect", "no");
        double volumeMax = std::ceil(MpvVolumeForPreviewMax());
        mpv_set_property(handle, "volume-max", MPV_FORMAT_DOUBLE, &volumeMax);
        outSize_ = QSize();
        outSizeReply_ = 0;
        drawnOnTrust_ = false;
        decodedSizeReply_ = 0;
        pixelFormatReply_ = 0;
        graphReply_ = 0;
        volumeReply_ = 0;
        // In the program folder's "temp", where the start-up sweep finds what a killed session left.
        std::string folder;
        if (!pictures_ && GetAppPath(folder))
            pictures_ = std::make_unique<PreviewPictures>(folder + "/temp");
    });
}

void CPreviewPlayer::ResetSource()
{
    phase_ = Phase::Idle;
    userPaused_ = false;
    hasVideo_ = false;
    frame_ = QSize();
    pixelFormat_.clear();
    fullRange_ = false;
    rotation_ = 0;
    rebuildPending_ = false;
    rebuildInFlight_ = false;
    graphPictureAwaited_ = false;
    graphReplied_ = false;
    resumeHeld_ = false;
    graphFailed_ = false;
    retriedAfterFailure_ = false;
    rebuildTimer_.stop();
    inFlightLimit_.stop();
    redrawOwed_ = false;
    decodedSizeReply_ = 0;
    pixelFormatReply_ = 0;
    graphReply_ = 0;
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
    stillSource_ = target;
    if (source.kind == encoder::ClipSource::Kind::DvdTitleSet || encoder::IsDvdTitleSetPath(target)) {
        target = dvdSourceLookup_ ? dvdSourceLookup_(target) : std::string();
        if (target.empty()) {
            lastError_ = "no DVD title set is found for " + source.path;
            return -1;
        }
        stillSource_.clear();
    }
    if (!MakeCore()) {
        lastError_ = "the player cannot start";
        return -2;
    }
    // vf outlives the file: the last source's graph goes before the next source loads, queued
    // before the load. (A call that waits may overtake what is queued: the pause is
    // set so, as PT_Pause sets it.)
    SetVf("");
    appliedGraph_.clear();
    mpvGraph_.clear();
    int pause = 0;
    mpv_set_property(session_.handle(), "pause", MPV_FORMAT_FLAG, &pause);
    ApplyVolume();
    if (!session_.Load(target)) {
        lastError_ = "the player cannot open " + source.path;
        return -1;
    }
    phase_ = Phase::Loading;
    return 0;
}

void CPreviewPlayer::PT_Pause()
{
    // The calls below wait for mpv's core: a picture that waits is drawn first, so that the core
    // does not wait for it in turn.
    if (session_.core() && session_.core()->FrameWaiting())
        HandleEvents();
    if (!session_.core() || (phase_ != Phase::Loading && phase_ != Phase::Playing))
        return;
    if (userPaused_) {
        // Playing again, mpv takes the edits shown meanwhile and stays paused until its first picture
        // through them: pictures it filtered ahead through the graph before would otherwise play
        // first, unseen, with the picture on screen standing still.
        userPaused_ = false;
        resumeHeld_ = true;
        CatchUpMpvGraph();
        ResumeWhenCaughtUp();
        return;
    }
    resumeHeld_ = false;
    int pause = 1;
    if (mpv_set_property(session_.handle(), "pause", MPV_FORMAT_FLAG, &pause) >= 0)
        userPaused_ = true;
    // The position events still queued are older than the pause.
    session_.ReadPositionNow();
    if (userPaused_)
        StartStill();
}

void CPreviewPlayer::PT_Stop()
{
    if (phase_ == Phase::Idle)
        return;
    // Unloads the source, also one still loading; its end is told apart by its entry id.
    session_.Unload();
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
    return session_.duration() > 0 ? ToMicroseconds(session_.duration()) : 0;
}

int64_t CPreviewPlayer::PT_GetCurentTime()
{
    if (phase_ == Phase::Idle)
        return 0;
    return ToMicroseconds(session_.position());
}

void CPreviewPlayer::PT_SetPosEx(int64_t time)
{
    if (!session_.core() || !session_.loaded())
        return;
    // Before the seek: mpv's own refresh for a new graph would otherwise replace it.
    CatchUpMpvGraph();
    session_.SeekTo(static_cast<double>(time) / kMicroseconds);
}

void CPreviewPlayer::PT_SetVolume(int volume)
{
    volume_ = std::clamp(volume, 0, kPreviewVolumeMax);
    ApplyVolume();
}

void CPreviewPlayer::ApplyVolume()
{
    if (!session_.core())
        return;
    double percent = MpvVolumeFromPreviewVolume(volume_);
    // After one still queued, in order.
    if (volumeReply_ != 0)
        volumeReply_ = session_.core()->SetPropertyAsync("volume", MPV_FORMAT_DOUBLE, &percent);
    else
        mpv_set_property(session_.handle(), "volume", MPV_FORMAT_DOUBLE, &percent);
}

double CPreviewPlayer::MpvVolume() const
{
    return session_.core() ? ReadDouble(session_.handle(), "volume", -1) : -1;
}

// ---- mpv's events

void CPreviewPlayer::PostWakeUp()
{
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
    session_.ClearWakeUp();
    // Asked before the queue drains: mpv queues the news of a new picture size before that picture.
    const bool waiting = session_.core() && session_.core()->FrameWaiting();
    session_.Drain([this](const mpv_event& event) { Dispatch(event); });
    TakeFrame(waiting);
}

void CPreviewPlayer::Dispatch(const mpv_event& event)
{
    if (event.event_id == MPV_EVENT_PLAYBACK_RESTART)
        OnPlaybackRestart();
    switch (session_.Take(event)) {
    case MpvNews::LoadRefused:
        Fail("the player cannot open the source");
        return;
    case MpvNews::EntryEnded: {
        const auto& end = *static_cast<const mpv_event_end_file*>(event.data);
        if (end.reason == MPV_END_FILE_REASON_ERROR) {
            Fail(std::string("the source cannot be played: ") + mpv_error_string(end.error));
        } else if (end.reason == MPV_END_FILE_REASON_EOF && phase_ == Phase::Playing) {
            phase_ = Phase::Ended;
            Notify(PREVIEW_ENDED);
        }
        return;
    }
    case MpvNews::SeekLanded:
        StartStill();
        return;
    case MpvNews::EndReachedChanged:
        if (session_.endReached() && phase_ == Phase::Playing) {
            // keep-open holds the last picture and pauses there: that is the end.
            phase_ = Phase::Ended;
            userPaused_ = false;
            Notify(PREVIEW_ENDED);
        }
        return;
    case MpvNews::None:
        break;
    default:
        return;
    }
    switch (event.event_id) {
    case MPV_EVENT_FILE_LOADED:
        if (phase_ == Phase::Loading && session_.started())
            OnFileLoaded();
        break;
    case MPV_EVENT_VIDEO_RECONFIG:
        OnVideoReconfig();
        break;
    case MPV_EVENT_GET_PROPERTY_REPLY:
        if (!OnTracksReply(event))
            OnPropertyReply(event);
        break;
    case MPV_EVENT_SET_PROPERTY_REPLY:
        if (volumeReply_ != 0 && event.reply_userdata == volumeReply_)
            volumeReply_ = 0;
        else
            OnGraphReply(event);
        break;
    default:
        break;
    }
}

void CPreviewPlayer::OnPreloaded()
{
    mpv_handle* handle = session_.handle();
    const int64_t track = FirstVideoTrack(handle);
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
    session_.MarkLoaded();
    phase_ = Phase::Playing;
    // Read without waiting: the first picture may soon wait, with mpv's core waiting for it to be
    // drawn. Until the tracks are known, pictures are taken undrawn.
    session_.AskDuration();
    session_.AskPosition();
    tracksReply_ = session_.core()->GetPropertyAsync("track-list", MPV_FORMAT_NODE);
    if (tracksReply_ == 0)
        OnTracks(nullptr);
    double percent = MpvVolumeFromPreviewVolume(volume_);
    volumeReply_ = session_.core()->SetPropertyAsync("volume", MPV_FORMAT_DOUBLE, &percent);
}

bool CPreviewPlayer::OnTracksReply(const mpv_event& event)
{
    if (tracksReply_ == 0 || event.reply_userdata != tracksReply_)
        return false;
    const auto& property = *static_cast<const mpv_event_property*>(event.data);
    tracksReply_ = 0;
    OnTracks(event.error >= 0 && property.format == MPV_FORMAT_NODE ? static_cast<const mpv_node*>(property.data)
                                                                    : nullptr);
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
        RebuildChangesMadeMeanwhile();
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
    session_.Unload();
    ResetSource();
    Notify(PREVIEW_FAILED);
}

void CPreviewPlayer::Notify(int code)
{
    if (notify_)
        PostControlEvent(notify_, WM_PREVIEW_NOTIFY, code, 0);
}
