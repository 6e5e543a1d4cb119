#pragma once
// The player behind the player panel: one source file played by one mpv player, its video drawn
// into the panel's video view, its state, seeking capabilities and events reported the way the
// panel's logic expects (result codes of playback_result.h, positions in 100-nanosecond units,
// volume in hundredths of a decibel).
//
// Everything runs on the UI thread. mpv wakes the graph from its own threads; the graph then posts
// one notify message (WM_GRAPHNOTIFY) to the notify window, at most one at a time, and the window
// answers it with HandleEvents, which drains mpv's queue and draws a waiting frame.
//
// mpv builds its own pipeline for every file: there are no filter files to load, no pins to
// connect and no registration of the graph for outside tools.

#include <QPointer>
#include <QSize>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "playback/dvd_source.h"
#include "playback/mpv_session.h"
#include "playback/playback_result.h"

class QObject;
class VideoView;
struct mpv_event;

// Posted to the notify window when events wait; its parameters are not read.
inline constexpr int WM_GRAPHNOTIFY = 0x8001;

// Graph events handed to the callback.
inline constexpr long EC_COMPLETE = 1;    // the end of the file was reached
inline constexpr long EC_ERRORABORT = 3;  // playback stopped on an error; first = mpv's error code

// Seeking capabilities.
inline constexpr uint32_t AM_SEEKING_CanSeekAbsolute = 0x1;
inline constexpr uint32_t AM_SEEKING_CanSeekForwards = 0x2;
inline constexpr uint32_t AM_SEEKING_CanSeekBackwards = 0x4;
inline constexpr uint32_t AM_SEEKING_CanGetCurrentPos = 0x8;
inline constexpr uint32_t AM_SEEKING_CanGetDuration = 0x20;

enum class PlaybackState : int32_t { Running = 0, Paused = 1, Stopped = 2, Closed = 3 };

class GraphEventCallback {
public:
    virtual ~GraphEventCallback() = default;
    virtual void OnGraphEvent(long code, intptr_t first, intptr_t second) = 0;
};

class PlaybackGraph {
public:
    explicit PlaybackGraph(VideoView* videoWindow = nullptr);
    // Frees the player; posts nothing afterwards.
    ~PlaybackGraph();
    PlaybackGraph(const PlaybackGraph&) = delete;
    PlaybackGraph& operator=(const PlaybackGraph&) = delete;

    // The audio output the next player is made with ("null": none); empty for the system's. The
    // default is for graphs made afterwards (tests play silently).
    static void SetDefaultAudioOutput(const std::string& name);
    void SetAudioOutput(const std::string& name) { audioOutput_ = name; }

    void SetVideoWindow(VideoView* window);
    // The window must outlive the graph or be replaced (nullptr) before it goes.
    void SetNotifyWindow(QObject* window, int message = WM_GRAPHNOTIFY);
    // How a DVD title set's information file finds what it plays (DvdTitleSetSource); without it
    // such files do not open.
    void SetDvdSourceLookup(DvdSourceLookup lookup) { dvdSourceLookup_ = std::move(lookup); }

    PlaybackState state() const { return state_; }
    uint32_t seekingCapabilities() const { return capabilities_; }
    bool hasAudio() const { return hasAudio_; }
    // Whether the open file shows video (and so can be snapshot).
    bool hasVideo() const { return hasVideo_; }
    // The video's own size, upright; empty without video, and while neither the container nor a
    // decoded picture has told it.
    QSize videoSize() const;

    // Hundredths of a decibel, -10000 (silent) to 0 (full); applied at once when a file with
    // audio is open, and at every open.
    int32_t volume() const { return volume_; }
    bool mute() const { return mute_; }
    HRESULT SetVolume(int32_t hundredthsOfDb);
    HRESULT SetMute(bool mute);

    // Closes what is open and opens the file, paused at its start: stopped on success, closed on
    // failure.
    HRESULT OpenFile(const std::string& path);
    // Paused or stopped to running; VFW_E_WRONG_STATE from other states.
    HRESULT Run();
    // Running to paused; VFW_E_WRONG_STATE from other states.
    HRESULT Pause();
    // Running or paused to stopped: holds the picture and goes back to the start when the file
    // can seek. Stopped stays stopped; VFW_E_WRONG_STATE when closed.
    HRESULT Stop();
    // An absolute seek (negative positions go to the start); the new frame shows while paused or
    // stopped. Until mpv has landed, the position reads as the one asked for.
    HRESULT SeekTo(int64_t position);
    HRESULT GetCurrentPosition(int64_t* position) const;
    // Whether the last seek has yet to land.
    bool seeking() const { return session_.seeking(); }
    // E_NOTIMPL when the file has no duration (unknown, zero or negative).
    HRESULT GetDuration(int64_t* duration) const;
    // Drains mpv's events, handing graph events to the callback, and draws a waiting frame.
    HRESULT HandleEvents(GraphEventCallback* callback);
    // The current frame at the video's own size as a PNG file; refused without video and for a
    // path that exists already (nothing is overwritten).
    HRESULT SaveSnapshot(const std::string& path);
    void Close();

private:
    bool MakePlayer();
    // Posts the notify message; called on mpv's threads.
    void PostNotify();
    struct LoadedFile;
    // Waits for a file being loaded until its values are known, it is refused, or the time is up.
    HRESULT WaitForLoad(LoadedFile& file);
    // One event while loading: the result once the load has ended, else nothing.
    std::optional<HRESULT> TakeLoadEvent(const mpv_event& event, LoadedFile& file);
    bool ValuesPending(const LoadedFile& file) const;
    // On the file's loading: asks for its position, duration, seekability and tracks; false when refused.
    bool AskFileValues(LoadedFile& file);
    // A reply to one of those requests; false when it answers none of them.
    bool TakeValueReply(const mpv_event& event, LoadedFile& file);
    void ReadLoadedFile(const LoadedFile& file);
    // On a file's preloading: sets the filter that turns its pictures upright.
    void OnPreloaded();
    HRESULT ApplyVolume();
    // One event; true when it gives a graph event (code and first parameter set).
    bool Dispatch(const mpv_event& event, long& code, intptr_t& first);
    // A graph event when the end has been reached and the player paused there, once.
    bool CompletedAtEnd(long& code);
    void TakeFrame();

    MpvSession session_;
    std::string audioOutput_;
    QPointer<VideoView> videoWindow_;
    DvdSourceLookup dvdSourceLookup_;

    // Shared with mpv's threads.
    std::mutex notifyMutex_;
    QObject* notifyWindow_ = nullptr;
    int notifyMessage_ = WM_GRAPHNOTIFY;

    PlaybackState state_ = PlaybackState::Closed;
    uint32_t capabilities_ = 0;
    bool hasAudio_ = false;
    bool hasVideo_ = false;
    QSize videoSize_;
    int rotation_ = 0;  // clockwise degrees the pictures are turned to stand upright
    int32_t volume_ = 0;
    bool mute_ = false;

    // Whether mpv paused the open file (at its end, with keep-open), taken once it has loaded.
    bool pausedByPlayer_ = true;
    bool completionSent_ = false;
};
