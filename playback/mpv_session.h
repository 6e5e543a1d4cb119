#pragma once
// What both players keep of their one mpv player (mpv_core.h): the player made when first needed and
// kept while it works, its wake-ups folded into one until the queue is drained, the source loaded and
// told apart from the one before by its playlist entry, the position and duration as mpv reports them,
// the end reached, and the last seek until it has landed. Each player keeps its own views, state and
// events on top.
//
// UI thread only, except WakeUp, which mpv calls from its own threads. The player drains the queue and
// hands every event to Take first: whatever Take reports as MpvNews::None is the player's to read.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class MpvCore;
struct mpv_event;
struct mpv_handle;

// What an event meant to the session.
enum class MpvNews {
    None,               // not the session's: the player reads it
    Taken,              // the session's, with nothing to tell (a stale reply, news of a source before)
    LoadRefused,        // mpv refused to load the source
    EntryEnded,         // the source's entry ended, also before it loaded; its mpv_event_end_file tells why
    ValueRead,          // the position or duration asked for at the load has come
    PositionChanged,    // of the loaded source
    DurationChanged,    // of the loaded source
    EndReachedChanged,  // of the loaded source; endReached() tells which way
    SeekLanded,         // the last seek has landed; the position is where it did
};

class MpvSession {
public:
    // Properties the player observes itself take reply ids from here up.
    static constexpr uint64_t kPlayerPropertyIds = 64;

    // post hands a wake-up to the UI thread; it is called on mpv's threads, at most once until
    // ClearWakeUp, and may not call mpv. preloaded is called from Take once a file is open and before
    // its first picture is decoded; mpv goes on when it returns.
    MpvSession(std::function<void()> post, std::function<void()> preloaded);
    // Frees the player.
    ~MpvSession();
    MpvSession(const MpvSession&) = delete;
    MpvSession& operator=(const MpvSession&) = delete;

    // Makes the player unless one works already; false when mpv refuses to start. configure is called
    // on a new player only, before it is kept (the player's own options and observed properties).
    bool Start(const std::string& audioOutput, const std::function<void(mpv_handle*)>& configure = {});
    // Frees the player, its render context first; nothing is posted afterwards.
    void End();
    // Null while there is no player.
    MpvCore* core() const { return core_.get(); }
    mpv_handle* handle() const;

    // Called on mpv's threads (and by a player that wants its queue drained): posts unless a wake-up
    // is pending.
    void WakeUp();
    // Called before the queue is drained, so that news coming meanwhile wakes again.
    void ClearWakeUp() { wakePending_ = false; }
    // Hands each queued event to handle until none is left.
    void Drain(const std::function<void(const mpv_event&)>& handle);
    // What the event means to the session; it answers mpv's hooks and keeps the values below.
    MpvNews Take(const mpv_event& event);

    // Forgets the source before and queues the load of one (an absolute path or a URL); false when it
    // could not be queued. Its entry is the one of the first start after mpv's reply.
    bool Load(const std::string& target);
    // Queues the unload of what is open or still loading, and forgets it: its end, still queued, is
    // told apart by its entry id.
    void Unload();
    // Whether the loaded entry is known (mpv has started it).
    bool started() const { return entryId_ >= 0; }
    // Set by the player once the source counts as loaded; only then are the observed values taken.
    void MarkLoaded() { loaded_ = true; }
    bool loaded() const { return loaded_; }

    // The position and duration read without waiting, once the source has loaded; false when the
    // request could not be queued. An answer comes as MpvNews::ValueRead.
    bool AskPosition();
    bool AskDuration();
    // Whether an answer to the asks above is still to come.
    bool asking() const { return positionReply_ != 0 || durationReply_ != 0; }

    // An exact absolute seek (negative positions go to the start); false when it could not be queued.
    bool SeekTo(double seconds);
    // Whether the last seek has yet to land.
    bool seeking() const { return seekReply_ != 0; }
    // Seconds; until the last seek has landed, the one asked for.
    double position() const { return seekReply_ != 0 ? seekTarget_ : position_; }
    // Seconds; 0 while unknown.
    double duration() const { return duration_; }
    bool endReached() const { return endReached_; }
    // Reads the position at once (the reports still queued may be older), unless a seek is on its way.
    void ReadPositionNow();

private:
    void Forget();

    std::function<void()> post_;
    std::function<void()> preloaded_;
    std::atomic<bool> wakePending_{false};
    std::unique_ptr<MpvCore> core_;

    uint64_t loadReply_ = 0;
    bool loadReplied_ = false;
    int64_t entryId_ = -1;
    bool loaded_ = false;
    uint64_t positionReply_ = 0;
    uint64_t durationReply_ = 0;
    double position_ = 0;
    double duration_ = 0;
    bool endReached_ = false;

    // The last seek asked for: its command's reply id and target. It has landed at the first playback
    // restart after its reply; earlier restarts belong to seeks it overtook.
    uint64_t seekReply_ = 0;
    bool seekAcknowledged_ = false;
    double seekTarget_ = 0;
};
