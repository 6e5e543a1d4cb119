#pragma once
// The player panel beside the item list: plays the selected item's source in its video area, with
// a position slider, the time text over its own band, and Play, Pause, Stop, Snapshot and Open
// Snapshot Folder buttons. It owns one playback graph, answers the graph's notify message, polls
// the position every 200 ms and seeks through the slider. Snapshots are PNG files in the
// program's folder under the user's documents folder.
//
// The panel is a child widget of the main window (not a window of its own); everything runs on
// the UI thread.

#include <QBasicTimer>
#include <QString>
#include <cstdint>
#include <memory>
#include <string>

#include "app/player_panel_interface.h"
#include "controls/skin_bitmap.h"
#include "frame/skinned_dialog.h"
#include "playback/panel_player.h"

class CAlphaButton;
class CBitmapSlider;
class VideoView;

// Controls of the player panel.
inline constexpr int IDC_PLAYER_PLAY = 1037;
inline constexpr int IDC_PLAYER_PAUSE = 1106;
inline constexpr int IDC_PLAYER_STOP = 1007;
inline constexpr int IDC_PLAYER_SNAPSHOT = 1015;
inline constexpr int IDC_PLAYER_OPEN_FOLDER = 1017;
inline constexpr int IDC_PLAYER_SLIDER = 1135;
inline constexpr int IDC_PLAYER_VIDEO = 1131;

// The position timer.
inline constexpr int TIMER_PLAY_POSITION = 1;
inline constexpr int kPlayPositionPeriodMs = 200;

// The panel's fixed size, and the band under the video that holds the slider, time and buttons.
inline constexpr int kPlayerPanelWidth = 289;
inline constexpr int kPlayerPanelHeight = 343;
inline constexpr int kPlayerControlBand = 90;

// The time text while nothing plays.
inline constexpr const char* kZeroPlayTime = "00:00:00/00:00:00";

class CPlayerDlg : public CSkinnedDialog, public IPlayerPanel, public GraphEventCallback {
    Q_OBJECT
public:
    explicit CPlayerDlg(QWidget* parent = nullptr);
    ~CPlayerDlg() override;

    // The skin pictures the panel reads when it is first shown (program-folder relative).
    static QStringList SkinPictures();

    // IPlayerPanel.
    void SetSource(const std::string& sourcePath, IVideoTask* task) override;
    const std::string& sourcePath() const override { return sourcePath_; }
    IVideoTask* task() const override { return task_; }
    void UpdateControls() override;
    // Starts or resumes the source; false when it cannot be opened or run.
    bool PlaySource();
    void Play() override { PlaySource(); }
    // False when there is no graph.
    bool StopSource();
    void Stop() override { StopSource(); }
    void EnablePlay(bool enable) override;

    // GraphEventCallback: the end of the file stops and rewinds.
    void OnGraphEvent(long code, intptr_t first, intptr_t second) override;

    // The position timer's handler.
    void OnTimer(int id);
    bool positionTimerActive() const { return positionTimer_.isActive(); }

    // "position/duration" while playing or paused (empty when either is unknown), else zero.
    QString TimeText() const;
    // The folder snapshots go to, with its trailing separator; empty without a documents folder.
    static std::string SnapshotFolder();

    PlaybackGraph* graph() const { return graph_.get(); }
    VideoView* videoView() const { return video_; }
    CBitmapSlider* slider() const { return slider_; }

protected:
    bool event(QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    // Keys the panel does not use go on to the main window: Esc and Enter never close the panel.
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool LoadSkin() override;
    bool InitControls() override;
    void LayoutControls() override;
    void PaintSkin(QPainter& painter) override;
    bool LoadImages();
    void InitToolTips();

    void StartPositionTimer();
    void CloseWhenNotTheSource();
    bool CanSeekAndTime() const;
    QString FormatPlayTime() const;
    void UpdateTimeText();
    void SeekToMilliseconds(intptr_t position);

    void OnBnClickedPause();
    void OnBnClickedSnapshot();
    void OnBnClickedOpenSnapshotFolder();
    void OnBitmapSliderClick();
    void OnBitmapSliderTrack(intptr_t position);
    void OnBitmapSliderChanged(intptr_t position);

    static constexpr int kNoDrag = 4;

    IVideoTask* task_ = nullptr;
    std::string sourcePath_;
    std::string openedPath_;  // the file the graph opened last
    QBasicTimer positionTimer_;
    // The state the graph was in when a slider drag began; kNoDrag when none is in progress.
    int dragState_ = kNoDrag;
    std::unique_ptr<PlaybackGraph> graph_;
    CBitmapSlider* slider_ = nullptr;
    VideoView* video_ = nullptr;
    SkinBitmap timeBackground_;
    CAlphaButton* play_ = nullptr;
    CAlphaButton* pause_ = nullptr;
    CAlphaButton* stop_ = nullptr;
    CAlphaButton* snapshot_ = nullptr;
    CAlphaButton* openFolder_ = nullptr;
};
