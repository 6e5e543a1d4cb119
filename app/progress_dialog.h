#pragma once
// The conversion progress dialog: converts the queued items one after another, one running at a
// time, with a row per item (number, name, progress bar, state), the time elapsed and left, the
// size generated so far and the estimated total. Pause/Start, Cancel with its question, Finish at
// the end, and an optional power-off once nothing is left to do.
//
// The tasks call the dialog on their encoders' reader threads; it only queues the work to its
// own thread, and it clears every queued task's callback before it ends, so nothing reaches it
// afterwards. The tasks stay owned by the caller; their end states stay in them.

#include <QBasicTimer>
#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/video_task.h"
#include "frame/skinned_dialog.h"

class CAlphaButton;
class CProgressListCtrlEx;
class QCheckBox;
class QLabel;
class QPushButton;

// Controls of the progress dialog.
inline constexpr int IDC_PROGRESS_LIST = 1119;
inline constexpr int IDC_SHUTDOWN_CHECK = 1121;
inline constexpr int IDC_START_PAUSE = 1126;
inline constexpr int IDC_PROGRESS_CANCEL = 2;
inline constexpr int IDC_PROGRESS_CLOSE = 1006;
inline constexpr int IDC_PROGRESS_STOP = 1007;
inline constexpr int IDC_ELAPSED_LABEL = 1127;
inline constexpr int IDC_ELAPSED_TIME = 1124;
inline constexpr int IDC_GENERATED_LABEL = 1125;
inline constexpr int IDC_GENERATED_SIZE = 1132;
inline constexpr int IDC_LEFT_LABEL = 1128;
inline constexpr int IDC_LEFT_TIME = 1133;
inline constexpr int IDC_ESTIMATED_LABEL = 1129;
inline constexpr int IDC_ESTIMATED_SIZE = 1134;

// The dialog's timers: elapsed time and time left every second, generated size every two.
inline constexpr int TIMER_ELAPSED_TIME = 1;
inline constexpr int TIMER_OUTPUT_SIZE = 2;

class CProgressDlg : public CSkinnedDialog, public IVideoTaskCallback {
    Q_OBJECT
public:
    // The queue is borrowed: the caller keeps the tasks alive until the dialog is destroyed.
    explicit CProgressDlg(const std::vector<IVideoTask*>& queue, QWidget* parent = nullptr);
    ~CProgressDlg() override;

    // IVideoTaskCallback, on a reader thread: queued to the dialog's thread, never waited for.
    void OnProgress(IVideoTask* task, float fraction) override;
    void OnFinished(IVideoTask* task, bool success) override;

    // The timers' handler (TIMER_ELAPSED_TIME, TIMER_OUTPUT_SIZE).
    void OnTimer(int id);
    bool IsTimerActive(int id) const;

    // Called on the dialog's thread when an item's output name has changed: made unique again as
    // the item started, or given to its result under another name because a file took its own
    // while it ran.
    void SetOutputChangedHook(std::function<void(IVideoTask*)> hook) { outputChanged_ = std::move(hook); }

    // Ends the dialog by any path: first every queued task's callback is cleared.
    void done(int result) override;
    // Esc and closing the window ask as the Cancel button does.
    void reject() override;

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    // The set-up of the first showing: the tasks report here from then on, and the first one
    // starts once the dialog is set up.
    void BeginInit() override;
    bool InitControls() override;
    void LayoutControls() override;
    void EndInit() override;
    bool InitTaskList();
    void UpdateData();

    // The work the callbacks queue.
    void ApplyProgress(IVideoTask* task, float fraction);
    void ApplyFinished(IVideoTask* task, bool success);

    void StartNextTask();
    // Starts the first waiting task; one that fails to start is marked as an error and the next
    // waiting one is tried. False when none started.
    bool StartFirstWaitingTask();
    // Starts an item, its output name first made unique again against the files there now and the
    // other items' outputs.
    bool StartTask(IVideoTask* task);
    void ResumeConversion();
    void StopCheckedTasks();
    void UpdateButtons();
    bool SetStartButtonImage(int image);
    void RefreshStateColumn();
    void ShowEstimatedSize();
    // At the end of the queue: no time left, and the size of the finished outputs.
    void ShowFinalFigures();
    // The closing message: that the queue has ended, then the note of every item whose run converted
    // clearly less than the item shows (IVideoTask::GetRunNote) and the reason of every item that
    // failed (IVideoTask::GetFailureReason), each on a line after its file name.
    QString QueueEndText() const;
    // Scrolls the list to the row of the running item.
    void ShowRunningRow();
    void ShutDownComputer();
    void SetTimer(int id, int milliseconds);
    void KillTimer(int id);

    void OnBnClickedStartPause();
    void OnBnClickedCancel();
    void OnBnClickedStop();
    void OnOK();
    void OnCancel();

    int FindTaskRow(const IVideoTask* task) const;
    IVideoTask* FindTaskByState(TaskState state) const;

    std::vector<IVideoTask*> queue_;
    std::function<void(IVideoTask*)> outputChanged_;
    std::map<const IVideoTask*, std::string> outputAtStart_;
    bool stopRequested_ = false;
    QString elapsedText_;
    QString leftText_;
    QString generatedText_;
    QString estimatedText_;

    CProgressListCtrlEx* list_ = nullptr;
    QCheckBox* shutDown_ = nullptr;
    CAlphaButton* startPause_ = nullptr;
    CAlphaButton* cancel_ = nullptr;
    CAlphaButton* close_ = nullptr;
    QPushButton* stop_ = nullptr;
    QLabel* elapsedLabel_ = nullptr;
    QLabel* elapsed_ = nullptr;
    QLabel* generatedLabel_ = nullptr;
    QLabel* generated_ = nullptr;
    QLabel* leftLabel_ = nullptr;
    QLabel* left_ = nullptr;
    QLabel* estimatedLabel_ = nullptr;
    QLabel* estimated_ = nullptr;

    uint32_t startTick_ = 0;
    QBasicTimer elapsedTimer_;
    QBasicTimer sizeTimer_;
    // Set once the dialog has ended: work still queued from the tasks is dropped.
    bool ended_ = false;
    bool powerOffRequested_ = false;
};
