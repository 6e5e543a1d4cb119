#pragma once
// The edit dialog's preview player: plays the source named by a one-line preview script and
// shows every frame twice, through the source graph in the source view and through the output
// graph in the output view. UI thread only; PT_Play returns at once. Times are microseconds.

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "edit/preview/edit_filters.h"
#include "edit/preview/preview_filter_text.h"
#include "edit/preview/source_frame_worker.h"
#include "playback/dvd_source.h"
#include "playback/mpv_session.h"

class PreviewPictures;
struct mpv_event;
struct mpv_node;

enum PlayState {
    PLAYSTATE_PLAYING = 0,
    PLAYSTATE_PAUSED = 1,
    PLAYSTATE_STOPPED = 2,
};

// A view the player draws into (a preview pane): it is handed each new picture at its own size.
class IPreviewTarget {
public:
    virtual ~IPreviewTarget() = default;
    // The picture to show until the next one; null when nothing plays.
    virtual void SetPreviewFrame(const QImage& frame) = 0;
};

class IPreviewPlayer {
public:
    virtual ~IPreviewPlayer() = default;
    virtual void PT_Init(int value) = 0;
    // The source view shows the whole frame stretched over rect (the view's client rectangle).
    virtual void PT_InitVideoOrg(IPreviewTarget* view, const QRect& rect, IEditGraph* graph) = 0;
    // The output view shows the crop area fitted into rect and centred, padded in RGB(56,56,56)
    // (PT_SetOutputFrame: where the set frame holds it, between black bars).
    virtual void PT_InitVideoPreview(IPreviewTarget* view, const QRect& rect, IEditGraph* graph) = 0;
    // The frame the output keeps at its set size, which the output view then stands for, the crop in it
    // between black bars where the conversion puts it (none: the output takes the crop's size and shape).
    virtual void PT_SetOutputFrame(const std::optional<OutputFrame>& frame) = 0;
    // Starts playing the script's source; negative when it cannot be played (LastError says why).
    // Playback events reach `notify` as queued events; it may be null.
    virtual int PT_Play(const std::string& scriptPath, QObject* notify) = 0;
    // Toggles between playing and paused.
    virtual void PT_Pause() = 0;
    // Harmless when nothing plays.
    virtual void PT_Stop() = 0;
    virtual PlayState PT_PlayState() = 0;
    virtual int64_t PT_GetStartTime() = 0;
    virtual int64_t PT_GetTotalTime() = 0;
    virtual int64_t PT_GetCurentTime() = 0;
    virtual void PT_SetPosEx(int64_t time) = 0;
    // 0..400; 0 is silent.
    virtual void PT_SetVolume(int volume) = 0;
    // Why the last start or graph change failed; empty when it did not.
    virtual std::string LastError() const = 0;
};

// Posted to PT_Play's notify object: wparam PREVIEW_ENDED when playback reached the end by itself,
// PREVIEW_FAILED when the source could not be played after PT_Play had returned or the edits could
// not be shown (LastError says why); lparam is not used.
inline constexpr int WM_PREVIEW_NOTIFY = 0x0400 + 240;
inline constexpr int PREVIEW_ENDED = 1;
inline constexpr int PREVIEW_FAILED = 2;

// The preview player on one libmpv player (preview_player.cpp; the graph and the pictures in
// preview_player_output.cpp; edits shown while paused in preview_player_still.cpp).
class CPreviewPlayer : public QObject, public IPreviewPlayer, private IEditGraphListener {
public:
    // audioOutput: an mpv audio output name ("null" plays silently); empty for the system's.
    explicit CPreviewPlayer(std::string audioOutput = {});
    // Stops and frees the player, also while a source is still loading; posts nothing afterwards.
    ~CPreviewPlayer() override;
    CPreviewPlayer(const CPreviewPlayer&) = delete;
    CPreviewPlayer& operator=(const CPreviewPlayer&) = delete;

    // How a DVD title set's information file finds what it plays (DvdTitleSetSource); without it
    // such sources do not play.
    void SetDvdSourceLookup(DvdSourceLookup lookup) { dvdSourceLookup_ = std::move(lookup); }

    // Forgets the views and graphs; the PT_InitVideo calls that follow set them again.
    void PT_Init(int value) override;
    void PT_InitVideoOrg(IPreviewTarget* view, const QRect& rect, IEditGraph* graph) override;
    void PT_InitVideoPreview(IPreviewTarget* view, const QRect& rect, IEditGraph* graph) override;
    void PT_SetOutputFrame(const std::optional<OutputFrame>& frame) override;
    int PT_Play(const std::string& scriptPath, QObject* notify) override;
    void PT_Pause() override;
    // Unloads the source; the views are handed null pictures.
    void PT_Stop() override;
    // Stopped also after the end was reached (the last picture stays).
    PlayState PT_PlayState() override;
    int64_t PT_GetStartTime() override;
    int64_t PT_GetTotalTime() override;
    int64_t PT_GetCurentTime() override;
    // An exact seek; until it has landed the current time reads as the one asked for.
    void PT_SetPosEx(int64_t time) override;
    // Kept and applied at once and at every start.
    void PT_SetVolume(int volume) override;
    std::string LastError() const override { return lastError_; }

    // For tests and benchmarks: whether the last seek has yet to land, how many graphs were handed
    // to mpv since the last start, the graph text whose pictures the views show, mpv's volume
    // percentage, the pictures drawn since the last start (and how many of them were filtered here
    // while paused), and whether edits wait to be shown.
    bool Seeking() const { return session_.seeking(); }
    int GraphBuilds() const { return graphBuilds_; }
    const std::string& AppliedGraph() const { return appliedGraph_; }
    double MpvVolume() const;
    int64_t FramesShown() const { return framesShown_; }
    int64_t StillPictures() const { return stillPictures_; }
    bool EditsPending() const { return rebuildPending_ || rebuildInFlight_ || graphPictureAwaited_ || resumeHeld_; }

protected:
    void customEvent(QEvent* event) override;

private:
    enum class Phase { Idle, Loading, Playing, Ended };
    struct View {
        IPreviewTarget* target = nullptr;
        QSize size;
        CEditGraph* graph = nullptr;
    };

    void OnGraphChanged(CEditGraph* graph, const CEditFilter* filter) override;
    void OnGraphDestroyed(CEditGraph* graph) override;
    void SetView(View& view, IPreviewTarget* target, const QRect& rect, IEditGraph* graph);

    bool MakeCore();
    void PostWakeUp();
    void HandleEvents();
    void Dispatch(const mpv_event& event);
    void OnVideoReconfig();
    void OnPropertyReply(const mpv_event& event);
    void OnGraphReply(const mpv_event& event);
    void OnPreloaded();
    void OnFileLoaded();
    bool OnTracksReply(const mpv_event& event);
    void OnTracks(const mpv_node* trackList);
    void Fail(const std::string& message);
    void Notify(int code);
    void ResetSource();

    PreviewLayout Layout() const;
    OutputEdits CurrentEdits(std::string& message);
    // The filter text of the current edits; when they cannot be shown, that of the source alone, with the
    // reason in message.
    std::string CurrentGraphText(std::string& message);
    void ScheduleRebuild();
    void Rebuild();
    void RebuildInMpv();
    // Once the rebuild in flight, the tracks or the still picture a rebuild waited for have come (or
    // the wait was given up): the changes made meanwhile are rebuilt next. False when there are none.
    bool RebuildChangesMadeMeanwhile();
    bool ApplyGraph();
    bool SetVf(const std::string& text);
    void ApplyVolume();

    void InFlightTooLong();
    void GraphPictureCame();
    void OnPlaybackRestart();
    void ResumeWhenCaughtUp();
    void Unpause();
    void GraphFailed();
    void TakeFrame(bool waiting);
    void ShowComposite();
    void Deliver();
    QImage SourcePicture() const;
    QImage OutputPicture() const;

    QSize MpvPictureSize() const;
    bool OfGraphInMpv(const QImage& picture) const;
    bool Paused() const;
    bool StillPossible() const;
    void StartStill();
    void OnStillDecoded(uint64_t ticket, double at, SourceFrame frame);
    bool ShowStill();
    void DropStill();
    void CatchUpMpvGraph();

    std::string audioOutput_;
    std::string stillSource_;  // the file the paused picture is decoded from; empty for DVD titles
    DvdSourceLookup dvdSourceLookup_;
    MpvSession session_;
    QPointer<QObject> notify_;

    View source_;
    View output_;

    Phase phase_ = Phase::Idle;
    bool userPaused_ = false;
    bool hasVideo_ = false;
    QSize frame_;  // upright
    std::optional<OutputFrame> outputFrame_;
    std::string pixelFormat_;  // of the decoded frames; empty while unknown
    bool fullRange_ = false;   // the decoded frames are marked full range
    int rotation_ = 0;         // clockwise degrees the stored pictures are turned
    int volume_ = 100;
    std::string lastError_;

    // The size of mpv's pictures, told after each change of its video output (MPV_EVENT_VIDEO_RECONFIG
    // comes before the first picture of a new size): until the answer to the read that follows,
    // pictures are drawn at the last size when it is the graph's, else taken undrawn, and drawn again
    // once it comes if they were of another. Never read while a picture waits: mpv's core may be
    // waiting for that picture to be drawn.
    QSize outSize_;
    uint64_t outSizeReply_ = 0;
    bool drawnOnTrust_ = false;      // a picture was drawn at the last size while the next was on its way
    uint64_t decodedSizeReply_ = 0;  // the decoder's size, asked for when the container told none
    uint64_t pixelFormatReply_ = 0;  // the decoder's pixel format and range, asked for until known
    // mpv's answer to the last graph handed to it, and the graph it keeps if it refuses that one.
    uint64_t graphReply_ = 0;
    std::string graphBefore_;
    // The loaded source's tracks, read without waiting: they tell whether there is video.
    uint64_t tracksReply_ = 0;
    uint64_t volumeReply_ = 0;  // a volume set still queued: the next one is queued after it

    // The graph whose pictures the views show, the one in mpv, and the rebuilds: at most one waits
    // for its first picture (or the limit); changes made meanwhile are merged into the next.
    std::string appliedGraph_;
    std::string mpvGraph_;
    bool rebuildPending_ = false;
    bool rebuildInFlight_ = false;
    // Which graph a picture came through is told by its tag rows: mpv's graphs are numbered as they
    // are handed over, and a picture of any but the last one in mpv is not shown (mpv may still hand
    // over pictures it filtered before it took the graph, or draw its last one again).
    unsigned graphTag_ = 0;
    unsigned tagBefore_ = 0;
    // From the rebuild's vf until its first picture, and whether mpv has taken that graph.
    bool graphPictureAwaited_ = false;
    bool graphReplied_ = false;
    // Resumed while mpv's graph was behind the edits: mpv stays paused until its first picture
    // through them, so that playback goes on from the picture shown, not from past pictures it
    // filtered ahead through the graph before (which are not shown).
    bool resumeHeld_ = false;
    bool graphFailed_ = false;
    bool retriedAfterFailure_ = false;
    QTimer rebuildTimer_;
    QTimer inFlightLimit_;
    int graphBuilds_ = 0;

    std::unique_ptr<PreviewPictures> pictures_;

    // While paused, mpv would decode again from the key frame before for every new graph; instead the
    // picture on screen is decoded here once and the edits run over it in-process. mpv's graph
    // catches up when playback resumes or seeks.
    SourceFrameWorker stillWorker_;
    uint64_t stillTicket_ = 0;
    bool stillDecoding_ = false;
    bool stillFailed_ = false;  // at this position: mpv rebuilds instead
    double stillAt_ = 0;
    SourceFrame still_;
    QImage mpvComposite_;  // mpv's last picture while an in-process one is shown
    int64_t stillPictures_ = 0;

    QImage composite_;
    QImage sourcePicture_;  // the views' last pictures as mpv drew them
    QImage outputPicture_;
    int64_t framesShown_ = 0;
    bool redrawOwed_ = false;  // a picture was taken without being shown
};
