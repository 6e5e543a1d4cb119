/*
 * Drives one mpv player for the edit preview. It loads the source a preview script names and sets
 * an lavfi vf graph that renders one composite picture holding both the plain source and the
 * edited output. Each rendered composite is then cut into the source view's picture and the output
 * view's picture. mpv wakes it from its own threads through a posted event, and HandleEvents
 * drains the queue on the UI thread, matching the load, the seek and the file's end by reply ids
 * and the playlist entry id. Edit changes schedule a rebuild through a zero-interval timer, and
 * only one rebuild is in flight until its picture arrives or a time limit passes.
 */
#include "preview_player.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "control_event.h"
#include "dvd_source.h"
#include "mpv_core.h"
#include "mpv_volume.h"
#include "preview_mapping.h"
#include "preview_pictures.h"
#include "script_parser.h"

namespace {

// Registered once, when statics are initialized; it tells wake-ups apart from other custom events.
const QEvent::Type kWakeUpEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

// The reply ids mpv returns with each observed property's change, matched in Dispatch.
enum ObservedProperty : uint64_t { kTimePos = 1, kDuration, kEofReached };
// The reply id of the on_preloaded hook, kept apart from the property ids.
constexpr uint64_t kPreloadedHook = 100;

// A rebuild whose picture never comes, or shows no difference, holds the next one back no longer.
constexpr int kInFlightLimitMs = 1500;

// Positions given to the panel are in microseconds.
constexpr double kMicroseconds = 1'000'000.0;

// Non-finite seconds read as 0; otherwise 1.5 seconds gives 1500000.
int64_t ToMicroseconds(double seconds)
{
    return std::isfinite(seconds) ? std::llround(seconds * kMicroseconds) : 0;
}

// Returns otherwise whenever mpv reports an error for the property, so each caller picks its own
// fallback.
double ReadDouble(mpv_handle* handle, const char* name, double otherwise)
{
    double value = 0;
    return mpv_get_property(handle, name, MPV_FORMAT_DOUBLE, &value) >= 0 ? value : otherwise;
}

int64_t ReadInt(mpv_handle* handle, const std::string& name, int64_t otherwise)
{
    int64_t value = 0;
    return mpv_get_property(handle, name.c_str(), MPV_FORMAT_INT64, &value) >= 0 ? value : otherwise;
}

// A flag that cannot be read counts as false.
bool ReadFlag(mpv_handle* handle, const std::string& name)
{
    int value = 0;
    return mpv_get_property(handle, name.c_str(), MPV_FORMAT_FLAG, &value) >= 0 && value != 0;
}

// mpv's string is copied and then freed with mpv_free; a property that cannot be read gives an
// empty text.
std::string ReadText(mpv_handle* handle, const std::string& name)
{
    char* value = mpv_get_property_string(handle, name.c_str());
    if (!value)
        return "";
    std::string text = value;
    mpv_free(value);
    return text;
}

// The first video track that is not a cover picture: its index in the track list, or -1. Only
// selected ones count once the tracks are chosen.
int64_t VideoTrack(mpv_handle* handle, bool selectedOnly)
{
    const int64_t tracks = ReadInt(handle, "track-list/count", 0);
    for (int64_t i = 0; i < tracks; ++i) {
        // Each track's fields are read one at a time through the track-list/N/ sub-properties.
        const std::string prefix = "track-list/" + std::to_string(i) + "/";
        if (ReadText(handle, prefix + "type") != "video" || ReadFlag(handle, prefix + "albumart"))
            continue;
        if (selectedOnly && !ReadFlag(handle, prefix + "selected"))
            continue;
        return i;
    }
    return -1;
}

}  // namespace

CPreviewPlayer::CPreviewPlayer(std::string audioOutput) : audioOutput_(std::move(audioOutput))
{
    rebuildTimer_.setSingleShot(true);
    // Interval 0 merges all the edits from one event loop pass into a single Rebuild.
    rebuildTimer_.setInterval(0);
    connect(&rebuildTimer_, &QTimer::timeout, this, [this] { Rebuild(); });
    inFlightLimit_.setSingleShot(true);
    inFlightLimit_.setInterval(kInFlightLimitMs);
    // Clears a rebuild whose picture never came or never differed, and starts any rebuild that was
    // held back in the meantime.
    connect(&inFlightLimit_, &QTimer::timeout, this, [this] {
        rebuildInFlight_ = false;
        if (rebuildPending_)
            ScheduleRebuild();
    });
}

CPreviewPlayer::~CPreviewPlayer()
{
    // Cleared first, so that nothing is posted or delivered while the members are destroyed.
    notify_ = nullptr;
    phase_ = Phase::Idle;
    // Each graph stops calling into this object before it is gone.
    for (CEditGraph* graph : {source_.graph, output_.graph})
        if (graph)
            graph->RemoveListener(this);
    // mpv lets go of the hook of a source still loading when it is destroyed.
    core_.reset();
    // The pictures go before their temporary directory, which removes its files when it is
    // destroyed.
    pictures_.reset();
    pictureDir_.reset();
}

// ---- views and graphs

void CPreviewPlayer::PT_Init(int)
{
    // Detaches both views and drops their graphs' listeners.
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
    // A graph that is not a CEditGraph counts as none.
    auto* own = dynamic_cast<CEditGraph*>(graph);
    // The old graph keeps this listener while the other view still uses it.
    if (view.graph && view.graph != own && view.graph != (&view == &source_ ? output_.graph : source_.graph))
        view.graph->RemoveListener(this);
    view.target = target;
    // A view without a target or with an empty rectangle gets an empty size, which leaves it out
    // of the layout.
    view.size = target && rect.width() > 0 && rect.height() > 0 ? rect.size() : QSize();
    view.graph = own;
    if (own)
        own->AddListener(this);
    // While a source is open, a new layout or graph needs a new vf graph.
    if (phase_ != Phase::Idle)
        ScheduleRebuild();
}

void CPreviewPlayer::OnGraphChanged(CEditGraph* graph, const CEditFilter*)
{
    // Only the output graph's edits feed the vf graph; changes to the source graph only redraw.
    if (graph == output_.graph)
        ScheduleRebuild();
    // The crop frame and the watermarks' outlines follow at once, before mpv's next picture.
    Deliver();
}

void CPreviewPlayer::OnGraphDestroyed(CEditGraph* graph)
{
    if (source_.graph == graph)
        source_.graph = nullptr;
    // Only the loss of the output graph changes the vf graph.
    if (output_.graph == graph) {
        output_.graph = nullptr;
        ScheduleRebuild();
    }
}

// ---- playback control

bool CPreviewPlayer::MakeCore()
{
    // A core that failed to start is replaced on the next call.
    if (core_ && core_->ok())
        return true;
    core_.reset();
    auto core = std::make_unique<MpvCore>(audioOutput_, [this] { WakeUp(); });
    if (!core->ok())
        return false;
    mpv_handle* handle = core->handle();
    // The graph's picture is drawn at its own size into the views: nothing is stretched twice.
    mpv_set_property_string(handle, "keepaspect", "no");
    // Raised to the loudest percentage the slider maps to: about 158.7 at 400, rounded up to 159.
    double volumeMax = std::ceil(MpvVolumeForPreviewMax());
    mpv_set_property(handle, "volume-max", MPV_FORMAT_DOUBLE, &volumeMax);
    // These arrive as PROPERTY_CHANGE events carrying the ids above; Dispatch reads them only once
    // the file is loaded.
    mpv_observe_property(handle, kTimePos, "time-pos", MPV_FORMAT_DOUBLE);
    mpv_observe_property(handle, kDuration, "duration", MPV_FORMAT_DOUBLE);
    mpv_observe_property(handle, kEofReached, "eof-reached", MPV_FORMAT_FLAG);
    // The graph needs the frame size, known once the file is open and before anything is decoded.
    mpv_hook_add(handle, kPreloadedHook, "on_preloaded", 0);
    core_ = std::move(core);
    // The directory holds the watermark files the graph reads; without a valid one, pictures_
    // stays null and no overlays are made.
    if (!pictureDir_ || !pictureDir_->isValid()) {
        pictures_.reset();
        pictureDir_ = std::make_unique<QTemporaryDir>();
        if (pictureDir_->isValid())
            pictures_ = std::make_unique<PreviewPictures>(pictureDir_->path().toStdString());
    }
    return true;
}

// Returns every per-source field to its idle value; the core, the applied graph text, the volume,
// the views and lastError_ stay.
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
    duration_ = 0;
    timePos_ = 0;
    seekReply_ = 0;
    seekAcknowledged_ = false;
    seekTarget_ = 0;
    rebuildPending_ = false;
    rebuildInFlight_ = false;
    graphFailed_ = false;
    rebuildTimer_.stop();
    inFlightLimit_.stop();
    sourcePicture_ = QImage();
    outputPicture_ = QImage();
}

// Returns 0 once the load is requested, -1 when the script or the source cannot be used, and -2
// when mpv cannot start; lastError_ tells why. The load itself finishes later, through events.
int CPreviewPlayer::PT_Play(const std::string& scriptPath, QObject* notify)
{
    PT_Stop();
    lastError_.clear();
    notify_ = notify;
    graphBuilds_ = 0;
    framesShown_ = 0;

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
    // The source is checked before mpv is asked, so a missing file gives a readable error.
    if (error || !std::filesystem::exists(target, error)) {
        lastError_ = "the source cannot be found: " + source.path;
        return -1;
    }
    std::string device;
    // A DVD title set is played through the url and device that DvdPlaybackFor gives for the title
    // found.
    if (source.kind == encoder::ClipSource::Kind::DvdTitleSet || IsDvdTitleSetPath(target)) {
        const int title = dvdTitleLookup_ ? dvdTitleLookup_(target) : -1;
        if (title < 0) {
            lastError_ = "no DVD title is found for " + source.path;
            return -1;
        }
        const DvdPlayback dvd = DvdPlaybackFor(target, title);
        target = dvd.url;
        device = dvd.device;
    }
    if (!MakeCore()) {
        lastError_ = "the player cannot start";
        return -2;
    }
    mpv_handle* handle = core_->handle();
    // vf outlives the file: the last source's graph goes before the next source loads.
    SetVf("");
    // Cleared so that the first ApplyGraph after the load never takes its text for unchanged.
    appliedGraph_.clear();
    // An empty device is written too, so a device from an earlier DVD source does not linger.
    mpv_set_property_string(handle, "dvd-device", device.c_str());
    int pause = 0;
    mpv_set_property(handle, "pause", MPV_FORMAT_FLAG, &pause);
    ApplyVolume();
    // loadfile is asynchronous: its reply, and then a START_FILE event, identify this source in
    // Dispatch.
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
    // Toggles between paused and playing; userPaused_ changes only when mpv accepts the change.
    if (!core_ || (phase_ != Phase::Loading && phase_ != Phase::Playing))
        return;
    int pause = userPaused_ ? 0 : 1;
    if (mpv_set_property(core_->handle(), "pause", MPV_FORMAT_FLAG, &pause) >= 0)
        userPaused_ = pause != 0;
    // The position events still queued are older than the pause.
    if (loaded_ && seekReply_ == 0)
        timePos_ = ReadDouble(core_->handle(), "time-pos", timePos_);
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
    // Loading already counts as playing or paused, so the panel's state follows the request at
    // once.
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
    // A duration that is unknown, zero or negative reads as 0.
    return duration_ > 0 ? ToMicroseconds(duration_) : 0;
}

int64_t CPreviewPlayer::PT_GetCurentTime()
{
    if (phase_ == Phase::Idle)
        return 0;
    // While a seek is unanswered, its target is reported, so the position does not jump back to
    // the old one.
    return ToMicroseconds(seekReply_ != 0 ? seekTarget_ : timePos_);
}

void CPreviewPlayer::PT_SetPosEx(int64_t time)
{
    // Ignored until the file has loaded. For example, 2500000 seeks to 2.5 seconds, and 0 or below
    // goes to the start.
    if (!core_ || !loaded_)
        return;
    // mpv counts a negative absolute position from the end.
    const double seconds = time > 0 ? static_cast<double>(time) / kMicroseconds : 0.0;
    const uint64_t reply = core_->CommandAsync(
        {MpvCore::Text("seek"), MpvCore::Number(seconds), MpvCore::Text("absolute+exact")});
    if (reply == 0)
        return;
    // seekTarget_ is reported until the PLAYBACK_RESTART that follows the accepted reply.
    seekReply_ = reply;
    seekAcknowledged_ = false;
    seekTarget_ = seconds;
}

void CPreviewPlayer::PT_SetVolume(int volume)
{
    // -5 becomes 0 and 500 becomes 400; the value is kept so that later plays and loads apply it
    // too.
    volume_ = std::clamp(volume, 0, kPreviewVolumeMax);
    ApplyVolume();
}

void CPreviewPlayer::ApplyVolume()
{
    // Without a core, the value waits in volume_ until PT_Play and OnFileLoaded apply it.
    if (!core_)
        return;
    double percent = MpvVolumeFromPreviewVolume(volume_);
    mpv_set_property(core_->handle(), "volume", MPV_FORMAT_DOUBLE, &percent);
}

double CPreviewPlayer::MpvVolume() const
{
    // -1 when there is no core or mpv refuses the read.
    return core_ ? ReadDouble(core_->handle(), "volume", -1) : -1;
}

// ---- mpv's events

void CPreviewPlayer::WakeUp()
{
    // Runs on mpv's threads; the atomic exchange posts at most one wake-up until HandleEvents
    // clears the flag.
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
    while (core_) {
        // With a timeout of 0, the call returns null at once when the queue is empty.
        const mpv_event* event = core_->NextEvent(0);
        if (!event)
            break;
        Dispatch(*event);
    }
    // A waiting frame is drawn after the queue is empty, so it reflects the latest state.
    TakeFrame();
}

void CPreviewPlayer::Dispatch(const mpv_event& event)
{
    switch (event.event_id) {
    case MPV_EVENT_HOOK: {
        const auto& hook = *static_cast<const mpv_event_hook*>(event.data);
        // The hook does work only for this source's load, but every hook is continued, because mpv
        // waits until it is.
        if (event.reply_userdata == kPreloadedHook && phase_ == Phase::Loading && entryId_ >= 0)
            OnPreloaded();
        mpv_hook_continue(core_->handle(), hook.id);
        break;
    }
    case MPV_EVENT_COMMAND_REPLY:
        // The load reply and the seek reply are told apart by their ids; 0 means neither is
        // outstanding.
        if (loadReply_ != 0 && event.reply_userdata == loadReply_) {
            loadReply_ = 0;
            // A refused load fails the preview; an accepted one lets the next START_FILE claim its
            // entry id.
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
        // Waits until the entry id is known, so a FILE_LOADED from an earlier source is ignored.
        if (phase_ == Phase::Loading && entryId_ >= 0)
            OnFileLoaded();
        break;
    case MPV_EVENT_END_FILE: {
        const auto& end = *static_cast<const mpv_event_end_file*>(event.data);
        // The ends of other entries, such as a source already stopped, are skipped.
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
    case MPV_EVENT_PLAYBACK_RESTART:
        // Only the restart after the last seek's reply shows where that seek landed.
        if (seekReply_ != 0 && seekAcknowledged_) {
            seekReply_ = 0;
            seekAcknowledged_ = false;
            // The landed position is read directly; if the read fails, the target stands.
            timePos_ = ReadDouble(core_->handle(), "time-pos", seekTarget_);
        }
        break;
    case MPV_EVENT_PROPERTY_CHANGE: {
        // Values from before the load, including an earlier source's, are dropped; OnFileLoaded
        // reads them afresh.
        if (!loaded_)
            break;
        const auto& property = *static_cast<const mpv_event_property*>(event.data);
        // The format is checked because mpv sends MPV_FORMAT_NONE when a property becomes
        // unavailable.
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

// Runs inside mpv's on_preloaded hook while mpv waits, so the graph set here applies from the
// first decoded picture.
void CPreviewPlayer::OnPreloaded()
{
    mpv_handle* handle = core_->handle();
    // The track selection may not be final yet, so any video track that is not a cover picture is
    // taken.
    const int64_t track = VideoTrack(handle, false);
    if (track < 0)
        return;  // no video: no graph
    const std::string prefix = "track-list/" + std::to_string(track) + "/";
    // The container's size, or 0 when it does not tell it; TakeFrame then fills it in from the
    // decoder.
    frame_ = QSize(static_cast<int>(ReadInt(handle, prefix + "demux-w", 0)),
                   static_cast<int>(ReadInt(handle, prefix + "demux-h", 0)));
    // Set before the first picture is decoded, so that no picture goes by unsplit.
    rebuildPending_ = false;
    ApplyGraph();
}

void CPreviewPlayer::OnFileLoaded()
{
    mpv_handle* handle = core_->handle();
    loaded_ = true;
    phase_ = Phase::Playing;
    // Read directly, because property changes that came before loaded_ was set were dropped.
    duration_ = ReadDouble(handle, "duration", 0);
    timePos_ = ReadDouble(handle, "time-pos", 0);
    // Unlike in the hook, only selected tracks count here.
    hasVideo_ = VideoTrack(handle, true) >= 0;
    ApplyVolume();
    if (!hasVideo_) {
        // Nothing to show: the views keep their background.
        if (source_.target)
            source_.target->SetPreviewFrame(QImage());
        if (output_.target)
            output_.target->SetPreviewFrame(QImage());
    }
}

// Stops the source, goes back to Idle and posts PREVIEW_FAILED; ResetSource keeps lastError_, so
// the panel can read the message after the notice.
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

// ---- the graph

PreviewLayout CPreviewPlayer::Layout() const
{
    // A view without a target counts as empty, whatever its stored size.
    return {source_.target ? source_.size : QSize(), output_.target ? output_.size : QSize(), frame_};
}

OutputEdits CPreviewPlayer::CurrentEdits(std::string& message)
{
    // Collects the edits of the enabled output filters; a neutral effect (saturation 1, brightness
    // 0, contrast 1) adds no tweak.
    OutputEdits edits;
    if (!output_.graph)
        return edits;
    const CEditGraph& graph = *output_.graph;
    if (const CEditFilter* effect = graph.Enabled(FILTER_EFFECT)) {
        const EditFilterState& s = effect->state();
        if (s.saturation != 1 || s.brightness != 0 || s.contrast != 1)
            edits.tweak = encoder::TweakEdit{0, s.saturation, s.brightness, s.contrast};
    }
    // An overlay is placed at its rectangle's corner, shifted by the crop area's corner.
    const auto place = [](const EditFilterState& s) { return s.rect.topLeft() + s.cropArea.topLeft(); };
    if (const CEditFilter* image = graph.Enabled(FILTER_IMAGE_WATERMARK); image && pictures_) {
        const EditFilterState& s = image->state();
        if (!s.image.empty() && !s.rect.isEmpty()) {
            // When the picture files cannot be made, the overlay is left out and message keeps the
            // reason.
            const auto files = pictures_->Files(
                PreviewPictures::kImage, s.pictureRevision, s.rect.size(),
                [&s] { return QImage(QString::fromStdString(s.image)); }, message);
            if (files)
                edits.overlays.push_back({files->picture, files->mask, place(s)});
        }
    }
    if (const CEditFilter* text = graph.Enabled(FILTER_TEXT_WATERMARK); text && pictures_) {
        const EditFilterState& s = text->state();
        // The text bitmap's own size wins; without one, the rectangle's size is used.
        const QSize size = s.bitmapSize.isEmpty() ? s.rect.size() : s.bitmapSize;
        if (!s.bitmap.isNull() && !size.isEmpty()) {
            const auto files = pictures_->Files(
                PreviewPictures::kText, s.pictureRevision, size, [&s] { return s.bitmap; }, message);
            if (files)
                edits.overlays.push_back({files->picture, files->mask, place(s)});
        }
    }
    if (const CEditFilter* crop = graph.Enabled(FILTER_CROP); crop && !crop->state().rect.isEmpty())
        edits.crop = crop->state().rect;
    return edits;
}

void CPreviewPlayer::ScheduleRebuild()
{
    // While a rebuild is in flight, the request only waits here; TakeFrame or the in-flight limit
    // starts it later.
    rebuildPending_ = true;
    if (!rebuildInFlight_)
        rebuildTimer_.start();
}

void CPreviewPlayer::Rebuild()
{
    // Before the source is open the hook builds the graph; a rebuild in flight takes the changes
    // along when its picture has come.
    if (!core_ || (phase_ != Phase::Playing && phase_ != Phase::Ended) || !hasVideo_) {
        // Nothing can be shown, so the request is dropped; for the next source, OnPreloaded builds
        // the graph.
        rebuildPending_ = false;
        return;
    }
    if (rebuildInFlight_)
        return;
    rebuildPending_ = false;
    if (ApplyGraph()) {
        rebuildInFlight_ = true;
        // The picture shown now is kept, so that a paused preview can tell when a different one
        // arrives.
        shownAtRebuild_ = composite_;
        inFlightLimit_.start();
    }
    // Redraws the outlines even when the graph text is unchanged.
    Deliver();
}

// Returns true only when a new vf text was set. When the edits cannot be composed, the graph
// without edits is set instead and the failure goes to lastError_.
bool CPreviewPlayer::ApplyGraph()
{
    std::string message;
    OutputEdits edits = CurrentEdits(message);
    std::string text;
    std::string failure;
    if (!ComposePreviewGraph(Layout(), edits, text, failure)) {
        // The views still show the source.
        message = failure;
        ComposePreviewGraph(Layout(), {}, text, failure);
    }
    // lastError_ takes any picture or compose message and is emptied when there is none.
    lastError_ = message;
    // mpv does not rebuild for an unchanged value.
    if (text == appliedGraph_)
        return false;
    if (!SetVf(text)) {
        lastError_ = "the player refused the preview's filter graph";
        return false;
    }
    appliedGraph_ = text;
    graphFailed_ = false;
    ++graphBuilds_;
    if (pictures_)
        pictures_->DeleteReplaced();
    return true;
}

// Sets vf to a list holding one lavfi filter with the given graph. The nodes live on the stack,
// and mpv copies them during the call.
bool CPreviewPlayer::SetVf(const std::string& text)
{
    if (!core_)
        return false;
    // A node list, not lavfi-complex: that one is global, outlives the file and breaks sources
    // without video.
    mpv_node graphText = MpvCore::Text(text.c_str());
    char graphKey[] = "graph";
    char* paramKeys[] = {graphKey};
    mpv_node_list params{1, &graphText, paramKeys};
    mpv_node paramsNode;
    paramsNode.format = MPV_FORMAT_NODE_MAP;
    paramsNode.u.list = &params;
    mpv_node entryValues[] = {MpvCore::Text("lavfi"), paramsNode};
    char nameKey[] = "name";
    char paramsKey[] = "params";
    char* entryKeys[] = {nameKey, paramsKey};
    mpv_node_list entry{2, entryValues, entryKeys};
    mpv_node entryNode;
    entryNode.format = MPV_FORMAT_NODE_MAP;
    entryNode.u.list = &entry;
    // An empty text gives an empty array, which removes every video filter.
    mpv_node_list filters{text.empty() ? 0 : 1, &entryNode, nullptr};
    mpv_node value;
    value.format = MPV_FORMAT_NODE_ARRAY;
    value.u.list = &filters;
    return mpv_set_property(core_->handle(), "vf", MPV_FORMAT_NODE, &value) >= 0;
}

// ---- pictures

void CPreviewPlayer::TakeFrame()
{
    // mpv waits until a waiting frame is rendered, so every path renders it, into a null image
    // when the frame is not wanted.
    if (!core_ || !core_->FrameWaiting())
        return;
    const QSize composite = CompositeSize(Layout());
    if (!loaded_ || !hasVideo_ || composite.isEmpty()) {
        QImage none;
        core_->Render(none);
        return;
    }
    mpv_handle* handle = core_->handle();
    // The size mpv's filters put out; it equals the composite size only while the preview graph is
    // in force.
    const QSize out(static_cast<int>(ReadInt(handle, "video-out-params/w", 0)),
                    static_cast<int>(ReadInt(handle, "video-out-params/h", 0)));
    if (out.isEmpty()) {
        QImage none;
        core_->Render(none);
        return;
    }
    if (frame_.isEmpty()) {
        // The container did not tell the size: take the decoder's and build again.
        frame_ = QSize(static_cast<int>(ReadInt(handle, "video-params/w", 0)),
                       static_cast<int>(ReadInt(handle, "video-params/h", 0)));
        if (!frame_.isEmpty())
            ScheduleRebuild();
    }
    const PreviewLayout layout = Layout();
    if (out == composite) {
        // The buffer is allocated again only when the layout's size changes.
        if (composite_.size() != composite)
            composite_ = QImage(composite, QImage::Format_RGB32);
        if (!core_->Render(composite_))
            return;
        sourcePicture_ = layout.sourceView.isEmpty() ? QImage() : composite_.copy(SourceHalf(layout));
        outputPicture_ = layout.outputView.isEmpty() ? QImage() : composite_.copy(OutputHalf(layout));
        // Paused, mpv first shows the old picture again, then the one it decodes anew through the
        // new graph; playing, the next picture is the new graph's.
        const bool paused = userPaused_ || phase_ == Phase::Ended;
        if (rebuildInFlight_ && (!paused || composite_ != shownAtRebuild_)) {
            rebuildInFlight_ = false;
            shownAtRebuild_ = QImage();
            inFlightLimit_.stop();
            // A rebuild that was held back meanwhile starts now.
            if (rebuildPending_)
                rebuildTimer_.start();
        }
    } else {
        // mpv dropped a graph that failed and shows the plain source.
        if (!graphFailed_) {
            // Reported once, until a graph is applied again.
            graphFailed_ = true;
            lastError_ = "the preview's filter graph failed; the edits cannot be shown";
            Notify(PREVIEW_FAILED);
        }
        QImage plain(out, QImage::Format_RGB32);
        if (!core_->Render(plain))
            return;
        // The plain source is stretched to the source view, and the output view gets nothing.
        sourcePicture_ = layout.sourceView.isEmpty()
                             ? QImage()
                             : plain.scaled(layout.sourceView, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        outputPicture_ = QImage();
        // The failed graph no longer holds back the next rebuild.
        rebuildInFlight_ = false;
        inFlightLimit_.stop();
    }
    ++framesShown_;
    Deliver();
}

QImage CPreviewPlayer::SourcePicture() const
{
    // Outlines the source graph's crop frame in yellow, mapped from frame coordinates onto the
    // picture; without the filter or a frame size, the picture stays unmarked.
    const CEditFilter* frameFilter = source_.graph ? source_.graph->Enabled(FILTER_CROP_FRAME) : nullptr;
    if (sourcePicture_.isNull() || !frameFilter || frame_.isEmpty())
        return sourcePicture_;
    const auto marked = MapSourceRectToDisplay(QRect(QPoint(0, 0), frame_), sourcePicture_.rect(),
                                               frameFilter->state().rect);
    if (!marked)
        return sourcePicture_;
    QImage picture = sourcePicture_.copy();
    QPainter painter(&picture);
    painter.setPen(QPen(QColor(255, 255, 0), 1));
    painter.setBrush(Qt::NoBrush);
    // Shrinking by one keeps the one-pixel pen inside: a 10 by 10 rectangle is drawn from 0 to 9.
    painter.drawRect(marked->adjusted(0, 0, -1, -1));
    return picture;
}

QImage CPreviewPlayer::OutputPicture() const
{
    // While mpv builds the next graph, the watermarks' new places are outlined at once.
    if (outputPicture_.isNull() || !output_.graph || !(rebuildPending_ || rebuildInFlight_) || frame_.isEmpty())
        return outputPicture_;
    const CEditFilter* crop = output_.graph->Enabled(FILTER_CROP);
    // Without a crop, the output shows the whole frame.
    const QRect shown = crop && !crop->state().rect.isEmpty() ? crop->state().rect : QRect(QPoint(0, 0), frame_);
    const auto display = FitDisplayRect(outputPicture_.rect(), shown, frame_);
    if (!display)
        return outputPicture_;
    QImage picture;
    for (FILTER_ID kind : {FILTER_IMAGE_WATERMARK, FILTER_TEXT_WATERMARK}) {
        const CEditFilter* mark = output_.graph->Enabled(kind);
        if (!mark || mark->state().rect.isEmpty())
            continue;
        // A watermark's rectangle is shifted by the crop area's corner, as in CurrentEdits.
        const QRect place = mark->state().rect.translated(mark->state().cropArea.topLeft());
        const auto outline = MapSourceRectToDisplay(shown, *display, place);
        if (!outline)
            continue;
        // Copied once, at the first outline, so the stored picture is never drawn on.
        if (picture.isNull())
            picture = outputPicture_.copy();
        QPainter painter(&picture);
        painter.setPen(QPen(QColor(255, 255, 255), 1, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(outline->adjusted(0, 0, -1, -1));
    }
    return picture.isNull() ? outputPicture_ : picture;
}

void CPreviewPlayer::Deliver()
{
    // Idle views keep what PT_Stop or OnFileLoaded set.
    if (phase_ == Phase::Idle)
        return;
    if (source_.target && !sourcePicture_.isNull())
        source_.target->SetPreviewFrame(SourcePicture());
    if (output_.target && !outputPicture_.isNull())
        output_.target->SetPreviewFrame(OutputPicture());
}
