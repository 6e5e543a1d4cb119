#pragma once
// The edit dialog's preview player: plays the source named by a one-line preview script and
// shows every frame twice, through the source graph in the source view and through the output
// graph in the output view. UI thread only; PT_Play returns at once. Times are microseconds.

#include <QImage>
#include <QRect>
#include <cstdint>
#include <string>

class IEditGraph;
class QObject;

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
    // The output view shows the crop area fitted into rect and centred, padded in RGB(56,56,56).
    virtual void PT_InitVideoPreview(IPreviewTarget* view, const QRect& rect, IEditGraph* graph) = 0;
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
