/*
 * Keeps the per-source state of one mpv player between events. Start creates the MpvCore, observes
 * position, duration and end of file under fixed reply ids, and registers the on_preloaded hook.
 * WakeUp folds mpv's wake-ups into one post until ClearWakeUp. The player drains the queue and
 * passes each event to Take, which matches replies by their ids, ties the source to the first
 * start after its load reply, and holds a seek as pending until the playback restart after its
 * reply. Load, Unload and Forget reset the ids, so replies and ends of an earlier source match
 * nothing and come out as Taken or None.
 */
#include "playback/mpv_session.h"

#include <utility>

#include "playback/mpv_core.h"
#include "playback/mpv_properties.h"

namespace {

// Reply ids of the observed properties.
enum ObservedProperty : uint64_t { kPosition = 1, kDuration, kEndReached };
// Keeps the session's ids below the player's range, so Take's range check never hands the
// session's own changes to the player.
static_assert(kEndReached < MpvSession::kPlayerPropertyIds);
// Called once a file is open, before its first picture is decoded.
constexpr uint64_t kPreloadedHook = 100;

}  // namespace

MpvSession::MpvSession(std::function<void()> post, std::function<void()> preloaded)
    : post_(std::move(post)), preloaded_(std::move(preloaded))
{}

MpvSession::~MpvSession()
{
    End();
}

bool MpvSession::Start(const std::string& audioOutput, const std::function<void(mpv_handle*)>& configure)
{
    // A working player is kept; a broken one is dropped before a new one is tried.
    if (core_ && core_->ok())
        return true;
    core_.reset();
    // The core removes its callbacks in its destructor and is owned by core_, so the captured this
    // outlives every wake-up.
    auto core = std::make_unique<MpvCore>(audioOutput, [this] { WakeUp(); });
    // On failure the local core is destroyed and core_ stays null.
    if (!core->ok())
        return false;
    mpv_handle* handle = core->handle();
    mpv_observe_property(handle, kPosition, "time-pos", MPV_FORMAT_DOUBLE);
    mpv_observe_property(handle, kDuration, "duration", MPV_FORMAT_DOUBLE);
    mpv_observe_property(handle, kEndReached, "eof-reached", MPV_FORMAT_FLAG);
    if (configure)
        configure(handle);
    // The hook's reply id is how Take tells it apart; hook priority 0.
    mpv_hook_add(handle, kPreloadedHook, "on_preloaded", 0);
    // core_ is set only once setup is complete, so handle() stays null until then.
    core_ = std::move(core);
    return true;
}

void MpvSession::End()
{
    // mpv lets go of the hook of a source still loading when it is destroyed.
    core_.reset();
}

mpv_handle* MpvSession::handle() const
{
    return core_ ? core_->handle() : nullptr;
}

void MpvSession::WakeUp()
{
    // exchange returns the previous value: three wake-ups before ClearWakeUp make one post.
    if (!wakePending_.exchange(true) && post_)
        post_();
}

void MpvSession::Drain(const std::function<void(const mpv_event&)>& handle)
{
    // core_ is checked on each pass, so a handler that calls End stops the drain; NextEvent(0)
    // never waits.
    while (core_) {
        const mpv_event* event = core_->NextEvent(0);
        if (!event)
            break;
        handle(*event);
    }
}

MpvNews MpvSession::Take(const mpv_event& event)
{
    switch (event.event_id) {
    case MPV_EVENT_HOOK: {
        const auto& hook = *static_cast<const mpv_event_hook*>(event.data);
        // preloaded_ runs before the continue, so mpv does not decode the first picture until it
        // returns.
        if (event.reply_userdata == kPreloadedHook && preloaded_)
            preloaded_();
        // mpv waits for every hook to be continued.
        mpv_hook_continue(core_->handle(), hook.id);
        return MpvNews::Taken;
    }
    case MPV_EVENT_COMMAND_REPLY:
        // The reply is matched once; loadReplied_ then allows the next start event to fix the
        // entry id.
        if (loadReply_ != 0 && event.reply_userdata == loadReply_) {
            loadReply_ = 0;
            if (event.error < 0)
                return MpvNews::LoadRefused;
            loadReplied_ = true;
            return MpvNews::Taken;
        }
        if (seekReply_ != 0 && event.reply_userdata == seekReply_) {
            // After a refusal, position() falls back to the last known position_.
            if (event.error < 0)
                seekReply_ = 0;  // refused: the position stays where it was
            else
                seekAcknowledged_ = true;
            return MpvNews::Taken;
        }
        // Replies to the player's own commands.
        return MpvNews::None;
    case MPV_EVENT_START_FILE:
        // Events of the source before (its end, its last values) may still be queued: only a start
        // that follows this load's reply is this source's.
        if (loadReplied_ && entryId_ < 0)
            entryId_ = static_cast<const mpv_event_start_file*>(event.data)->playlist_entry_id;
        return MpvNews::Taken;
    case MPV_EVENT_END_FILE: {
        const auto& end = *static_cast<const mpv_event_end_file*>(event.data);
        // Ends of other entries are swallowed, so the player never sees the previous source end.
        return entryId_ >= 0 && end.playlist_entry_id == entryId_ ? MpvNews::EntryEnded : MpvNews::Taken;
    }
    case MPV_EVENT_GET_PROPERTY_REPLY: {
        const auto& property = *static_cast<const mpv_event_property*>(event.data);
        const bool ok = event.error >= 0;
        if (positionReply_ != 0 && event.reply_userdata == positionReply_) {
            positionReply_ = 0;
            // While a seek is pending the answer is dropped; the landing sets the position.
            if (seekReply_ == 0)
                position_ = ok ? PropertyDouble(property, 0) : 0;
            return MpvNews::ValueRead;
        }
        if (durationReply_ != 0 && event.reply_userdata == durationReply_) {
            durationReply_ = 0;
            // A failed read leaves 0, meaning unknown.
            duration_ = ok ? PropertyDouble(property, 0) : 0;
            return MpvNews::ValueRead;
        }
        return MpvNews::None;
    }
    case MPV_EVENT_PLAYBACK_RESTART:
        // Only the restart after the last seek's reply shows where that seek landed.
        if (seekReply_ == 0 || !seekAcknowledged_)
            return MpvNews::Taken;
        seekReply_ = 0;
        seekAcknowledged_ = false;
        // This read waits for the core; if time-pos is unavailable, the seek target is used.
        position_ = ReadDouble(core_->handle(), "time-pos", seekTarget_);
        return MpvNews::SeekLanded;
    case MPV_EVENT_PROPERTY_CHANGE: {
        const auto& property = *static_cast<const mpv_event_property*>(event.data);
        // Ids from kPlayerPropertyIds up are the player's own observations.
        if (event.reply_userdata >= kPlayerPropertyIds)
            return MpvNews::None;
        // Values seen before this source loaded belong to the one before.
        if (!loaded_)
            return MpvNews::Taken;
        switch (event.reply_userdata) {
        case kPosition:
            // An unavailable value keeps the previous position.
            position_ = PropertyDouble(property, position_);
            return MpvNews::PositionChanged;
        case kDuration:
            duration_ = PropertyDouble(property, duration_);
            return MpvNews::DurationChanged;
        case kEndReached:
            endReached_ = PropertyFlag(property, false);
            return MpvNews::EndReachedChanged;
        default:
            return MpvNews::Taken;
        }
    }
    default:
        return MpvNews::None;
    }
}

bool MpvSession::Load(const std::string& target)
{
    Forget();
    if (!core_)
        return false;
    // Any previous load reply was cleared by Forget, so only this load's reply can set
    // loadReplied_.
    loadReply_ = core_->CommandAsync({MpvCore::Text("loadfile"), MpvCore::Text(target.c_str())});
    return loadReply_ != 0;
}

void MpvSession::Unload()
{
    if (core_)
        core_->CommandAsync({MpvCore::Text("stop")});
    Forget();
}

void MpvSession::Forget()
{
    loadReply_ = 0;
    loadReplied_ = false;
    entryId_ = -1;
    loaded_ = false;
    positionReply_ = 0;
    durationReply_ = 0;
    position_ = 0;
    duration_ = 0;
    endReached_ = false;
    seekReply_ = 0;
    seekAcknowledged_ = false;
    seekTarget_ = 0;
}

bool MpvSession::AskPosition()
{
    // On failure the id becomes 0, so asking() stops waiting for it.
    positionReply_ = core_ ? core_->GetPropertyAsync("time-pos", MPV_FORMAT_DOUBLE) : 0;
    return positionReply_ != 0;
}

bool MpvSession::AskDuration()
{
    durationReply_ = core_ ? core_->GetPropertyAsync("duration", MPV_FORMAT_DOUBLE) : 0;
    return durationReply_ != 0;
}

bool MpvSession::SeekTo(double seconds)
{
    if (!core_)
        return false;
    // mpv counts a negative absolute position from the end.
    const double target = seconds > 0 ? seconds : 0.0;
    const uint64_t reply = core_->CommandAsync(
        {MpvCore::Text("seek"), MpvCore::Number(target), MpvCore::Text("absolute+exact")});
    if (reply == 0)
        return false;
    seekReply_ = reply;
    seekAcknowledged_ = false;
    // Until the landing, position() returns this target.
    seekTarget_ = target;
    return true;
}

void MpvSession::ReadPositionNow()
{
    // Does nothing before the load or during a seek, when position() reports the target anyway.
    if (core_ && loaded_ && seekReply_ == 0)
        position_ = ReadDouble(core_->handle(), "time-pos", position_);
}
