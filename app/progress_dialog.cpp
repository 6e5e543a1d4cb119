/*
 * Runs a borrowed queue of conversion tasks one at a time, one list row per task with the task
 * pointer as item data. The skinned base's set-up hooks stage the work: BeginInit hooks the tasks,
 * InitControls loads images and fills the list, and EndInit starts the timers and the first
 * checked task. Callbacks from reader threads are re-posted to the dialog's thread, where
 * ApplyFinished records each end and then starts the next waiting task or closes the queue. Both
 * skinned buttons dispatch on their current text, which UpdateButtons rewrites from the task
 * states.
 */
#include "app/progress_dialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>
#include <QTimerEvent>

#include "app/conversion_queue.h"
#include "app/progress_texts.h"
#include "common/app_path.h"
#include "common/duration_text.h"
#include "common/product_info.h"
#include "controls/alpha_button.h"
#include "controls/control_id.h"
#include "controls/gui_font.h"
#include "controls/program_file.h"
#include "controls/progress_list_ctrl.h"
#include "services/message_box.h"
#include "services/power_off.h"
#include "services/tick_clock.h"

namespace {

constexpr int kWidth = 537;
constexpr int kHeight = 414;
constexpr int kCaptionStrip = 45;
constexpr int kCornerEllipse = 4;
constexpr int kElapsedInterval = 1000;
constexpr int kOutputSizeInterval = 2000;
const QColor kStaticBackground(228, 228, 228);
const QColor kBarColour(125, 125, 255);

// Images of the Start/Pause/Finish button.
constexpr int kStartImage = 0;
constexpr int kPauseImage = 1;
constexpr int kFinishImage = 2;

// These texts double as button state: the click handlers compare the buttons' current text against
// the same constants.
const char* const kStartText = "Start";
const char* const kPauseText = "Pause";
const char* const kFinishText = "Finish";
const char* const kCancelText = "Cancel";
const char* const kOkText = "OK";

const char* const kStartFailedText = "Fail at start task.\n";
const char* const kAllFinishedText = "All conversion tasks have been finished.";
const char* const kUnknownFailureText = "the conversion failed";
const char* const kCancelQuestionText =
    "Conversion is under progressing, are you sure to quit? \nSome specific formats of files may not be "
    "played properly.";

enum Column { kNumberColumn = 0, kNameColumn = 1, kProgressColumn = 2, kStateColumn = 3 };

// Texts are black on the dialog's own grey, which the background shows through them: a value
// reaching over the status frame's edge does not hide it.
void SetStaticColours(QWidget* control)
{
    QPalette palette = control->palette();
    palette.setColor(QPalette::Window, kStaticBackground);
    palette.setColor(QPalette::Button, kStaticBackground);
    palette.setColor(QPalette::WindowText, Qt::black);
    control->setPalette(palette);
    control->setAutoFillBackground(false);
}

QLabel* MakeStatic(QWidget* parent, int id, const QString& text)
{
    auto* label = new QLabel(text, parent);
    SetControlId(label, id);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    SetStaticColours(label);
    return label;
}

CAlphaButton* MakeSkinButton(QWidget* parent, int id, const char* text)
{
    auto* button = new CAlphaButton(QString::fromUtf8(text), parent);
    SetControlId(button, id);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// False when ProgramFilePath finds no path, in which case no image load is tried, or when the
// image fails to load.
bool LoadButtonImage(CAlphaButton* button, const char* file)
{
    QString path;
    return ProgramFilePath(QString::fromUtf8(file), path) && button->LoadImage(path);
}

}  // namespace

// Creates the controls only; their images, the columns and the rows come in InitControls, and no
// task reports here before BeginInit.
CProgressDlg::CProgressDlg(const std::vector<IVideoTask*>& queue, QWidget* parent)
    : CSkinnedDialog({.size = QSize(kWidth, kHeight),
                      .captionStrip = kCaptionStrip,
                      .cornerEllipse = kCornerEllipse,
                      .fill = kStaticBackground,
                      .background = "images/Progress_background.bmp"},
                     parent, Qt::Dialog),
      queue_(queue)
{
    setWindowTitle(QString::fromUtf8(kProductName));

    list_ = new CProgressListCtrlEx(this);
    SetControlId(list_, IDC_PROGRESS_LIST);
    // Where the layout puts it, so that the columns are measured at the list's own width.
    list_->setGeometry(21, 47, kWidth - 42, 176);
    elapsedLabel_ = MakeStatic(this, IDC_ELAPSED_LABEL, QStringLiteral("Time elapsed:"));
    elapsed_ = MakeStatic(this, IDC_ELAPSED_TIME, QString());
    generatedLabel_ = MakeStatic(this, IDC_GENERATED_LABEL, QStringLiteral("Generated size:"));
    generated_ = MakeStatic(this, IDC_GENERATED_SIZE, QString());
    leftLabel_ = MakeStatic(this, IDC_LEFT_LABEL, QStringLiteral("Time left:"));
    left_ = MakeStatic(this, IDC_LEFT_TIME, QString());
    estimatedLabel_ = MakeStatic(this, IDC_ESTIMATED_LABEL, QStringLiteral("Estimated size:"));
    estimated_ = MakeStatic(this, IDC_ESTIMATED_SIZE, QString());

    shutDown_ = new QCheckBox(QStringLiteral("Shut down computer after conversion"), this);
    SetControlId(shutDown_, IDC_SHUTDOWN_CHECK);
    SetStaticColours(shutDown_);

    startPause_ = MakeSkinButton(this, IDC_START_PAUSE, kStartText);
    cancel_ = MakeSkinButton(this, IDC_PROGRESS_CANCEL, kCancelText);
    close_ = MakeSkinButton(this, IDC_PROGRESS_CLOSE, "X");
    // The Stop command exists, but nothing shows its button.
    stop_ = new QPushButton(QStringLiteral("Stop"), this);
    SetControlId(stop_, IDC_PROGRESS_STOP);
    stop_->hide();
    // The default button: Enter presses it.
    startPause_->setAutoDefault(false);
    startPause_->setDefault(true);

    connect(startPause_, &QPushButton::clicked, this, &CProgressDlg::OnBnClickedStartPause);
    connect(cancel_, &QPushButton::clicked, this, &CProgressDlg::OnBnClickedCancel);
    // The caption's X runs the Cancel handler, which reads cancel_'s text, so X asks the same
    // question and, once the queue has ended, accepts.
    connect(close_, &QPushButton::clicked, this, &CProgressDlg::OnBnClickedCancel);
    connect(stop_, &QPushButton::clicked, this, &CProgressDlg::OnBnClickedStop);
}

// Before initialisation no task was hooked, and after done every callback is already null, so only
// this case needs the loop.
CProgressDlg::~CProgressDlg()
{
    // A dialog that never ended still leaves no task pointing at it.
    if (initialised() && !ended_) {
        for (IVideoTask* task : queue_)
            task->SetCallback(nullptr);
    }
}

// Every task is hooked, including one whose encoder still runs, so that task's eventual end
// reaches ApplyFinished here.
void CProgressDlg::BeginInit()
{
    // Items that ran before are converted again from the start; an encoder that still runs (an
    // item left running by an earlier Cancel) keeps its state and reports here.
    for (IVideoTask* task : queue_) {
        if (!task->Running())
            task->SetState(kTaskWaiting);
        task->SetCallback(this);
    }
}

// The figures are set and shown before StartNextTask, whose failure path can already run
// ApplyFinished and end the whole queue.
void CProgressDlg::EndInit()
{
    ShowEstimatedSize();
    startTick_ = GetTickCount();
    elapsedText_ = QStringLiteral("00:00:00");
    leftText_ = elapsedText_;
    generatedText_ = QStringLiteral("0 KB");
    SetTimer(TIMER_ELAPSED_TIME, kElapsedInterval);
    SetTimer(TIMER_OUTPUT_SIZE, kOutputSizeInterval);
    UpdateData();
    StartNextTask();
}

// The && stops at the first failure: a missing button image leaves the task list unbuilt and
// InitControls false.
bool CProgressDlg::InitControls()
{
    return LoadButtonImage(startPause_, "images/button_pause_progress.png") &&
           LoadButtonImage(cancel_, "images/button_cancel.png") && LoadButtonImage(close_, "images/button_close.png") &&
           InitTaskList();
}

bool CProgressDlg::InitTaskList()
{
    list_->RemeasureItems();
    list_->SetBarColor(kBarColour);
    QString header;
    // A header image that cannot be found or loaded fails the set-up before any column or row
    // exists.
    if (!ProgramFilePath(QStringLiteral("images/list_hearder.bmp"), header) ||
        !list_->GetHeaderCtrl()->LoadBackground(header))
        return false;
    list_->setShowGrid(true);
    list_->SetCheckBoxes(true);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);

    // Each column gets a quarter of the inner width, with 50 px moved from No to Name: the list is
    // 495 px wide, so with a 1 px frame w is 123 and the widths are 73, 173, 123 and 123.
    const int w = (list_->width() - 2 * list_->frameWidth()) / 4;
    list_->InsertColumn(kNumberColumn, QStringLiteral("No"), Qt::AlignCenter, w - 50);
    list_->InsertColumn(kNameColumn, QStringLiteral("Name"), Qt::AlignCenter, w + 50);
    list_->InsertColumn(kProgressColumn, QStringLiteral("Progress"), Qt::AlignCenter, w);
    list_->InsertColumn(kStateColumn, QStringLiteral("State"), Qt::AlignCenter, w);

    // Row i holds task i, numbered from 1; the pointer stored as item data is how FindTaskRow,
    // FindTaskByState and RefreshStateColumn reach the task.
    for (size_t i = 0; i < queue_.size(); ++i) {
        IVideoTask* task = queue_[i];
        const int row = list_->InsertItem(static_cast<int>(i), QString::number(i + 1));
        std::string name;
        GetFileName(task->GetSourcePath(), name);
        list_->SetItemText(row, kNameColumn, QString::fromStdString(name));
        list_->SetItemText(row, kProgressColumn, ProgressCellText(0.0f));
        list_->SetItemText(row, kStateColumn, QStringLiteral("Waiting"));
        list_->SetItemData(row, task);
    }
    // Every row starts checked; StartNextTask and StopCheckedTasks work from the checked rows
    // through CollectCheckedTasks.
    for (IVideoTask* task : queue_)
        list_->SetCheck(FindTaskRow(task), true);
    return true;
}

void CProgressDlg::LayoutControls()
{
    if (!startPause_)
        return;
    const QRect& client = clientRect();
    const int L = client.left();
    const int T = client.top();
    const int R = L + client.width();
    const int B = T + client.height();
    // The eight texts share one width W, that of the "Generated size:" label's text: with W = 100
    // the columns start at x 54, 156, 286 and 388.
    const int W = GetWindowTextExtent(generatedLabel_).width();

    list_->setGeometry(L + 21, T + 47, R - L - 42, 176);
    // The texts' x positions are the window's own, whatever its left edge.
    elapsedLabel_->setGeometry(54, T + 243, W, 22);
    elapsed_->setGeometry(W + 56, T + 243, W, 22);
    generatedLabel_->setGeometry(2 * W + 86, T + 243, W, 22);
    // The size values stretch to 21 px from the right edge rather than using W, so a long figure
    // has more room.
    generated_->setGeometry(3 * W + 88, T + 243, R - 21 - (3 * W + 88), 22);
    leftLabel_->setGeometry(54, T + 280, W, 22);
    left_->setGeometry(W + 56, T + 280, W, 22);
    estimatedLabel_->setGeometry(2 * W + 86, T + 280, W, 22);
    estimated_->setGeometry(3 * W + 88, T + 280, R - 21 - (3 * W + 88), 22);
    shutDown_->setGeometry(54, T + 319, 300, 22);

    // Start/Pause ends 15 px left of the centre and Cancel begins 15 px right of it, each 20 px
    // above the bottom.
    const int M = (R - L) / 2;
    const QSize closeSize = close_->strip().GetFrameSize();
    close_->MoveTo(R - 10 - closeSize.width(), T + 4);
    const QSize startSize = startPause_->strip().GetFrameSize();
    startPause_->MoveTo(M - 15 - startSize.width(), B - 20 - startSize.height());
    const QSize cancelSize = cancel_->strip().GetFrameSize();
    cancel_->MoveTo(M + 15, B - 20 - cancelSize.height());
}

// The four texts are cached in members elsewhere; only this call shows them, so each change is
// followed by UpdateData.
void CProgressDlg::UpdateData()
{
    elapsed_->setText(elapsedText_);
    left_->setText(leftText_);
    generated_->setText(generatedText_);
    estimated_->setText(estimatedText_);
}

void CProgressDlg::OnProgress(IVideoTask* task, float fraction)
{
    QMetaObject::invokeMethod(
        this, [this, task, fraction] { ApplyProgress(task, fraction); }, Qt::QueuedConnection);
}

void CProgressDlg::OnFinished(IVideoTask* task, bool success)
{
    QMetaObject::invokeMethod(
        this, [this, task, success] { ApplyFinished(task, success); }, Qt::QueuedConnection);
}

void CProgressDlg::ApplyProgress(IVideoTask* task, float fraction)
{
    if (ended_)
        return;
    const int row = FindTaskRow(task);
    // ProgressCellText makes the "N %" text that OnTimer later parses back through
    // AverageProgress.
    if (row >= 0)
        list_->SetItemText(row, kProgressColumn, ProgressCellText(fraction));
}

void CProgressDlg::ApplyFinished(IVideoTask* task, bool success)
{
    if (ended_)
        return;
    // A pause pressed as the run was ending found the task still running and paused it: the user
    // asked the queue to hold, so the next item waits for Start.
    const bool held = task->GetState() == kTaskPaused;
    // A failed end after a stop request counts as stopped, not as an error.
    if (success)
        task->SetState(kTaskFinished);
    else
        task->SetState(stopRequested_ ? kTaskStopped : kTaskError);
    // The hook fires only when the output differs from the path recorded by StartTask, so a name
    // the item took during its run is reported.
    if (outputChanged_ && outputAtStart_.count(task) && task->GetOutputPath() != outputAtStart_[task])
        outputChanged_(task);

    // Three outcomes follow: if held with work left, the buttons show Start and nothing starts;
    // otherwise the first waiting item starts unless its encoder already runs; the queue ends only
    // when no item is left in the running state.
    IVideoTask* waiting = FindTaskByState(kTaskWaiting);
    if (held && !stopRequested_ && waiting) {
        RefreshStateColumn();
        UpdateButtons();
        return;
    }
    if (!stopRequested_ && waiting && !waiting->Running()) {
        // StartFirstWaitingTask can mark items as errors and start none; only an item now in the
        // running state keeps the queue going.
        StartFirstWaitingTask();
        RefreshStateColumn();
        if (FindTaskByState(kTaskRunning))
            return;
    } else if (FindTaskByState(kTaskRunning)) {
        return;
    }
    // Nothing runs any more: the queue has ended.
    RefreshStateColumn();
    // With nothing running, paused or waiting, UpdateButtons may already request the power-off
    // before the closing message appears.
    UpdateButtons();
    KillTimer(TIMER_ELAPSED_TIME);
    KillTimer(TIMER_OUTPUT_SIZE);
    ShowFinalFigures();
    ShowMessageBox(this, QueueEndText());
}

QString CProgressDlg::QueueEndText() const
{
    // Items that converted clearly less than they show, and items that failed, say so by name: their
    // row alone reads like any other's, or only "Error!".
    QString text = QString::fromUtf8(kAllFinishedText);
    QString notes;
    for (IVideoTask* task : queue_) {
        std::string note = task->GetRunNote();
        // A run note takes precedence; an errored item without one uses its failure reason, or the
        // generic text when that too is empty.
        if (note.empty() && task->GetState() == kTaskError) {
            note = task->GetFailureReason();
            if (note.empty())
                note = kUnknownFailureText;
        }
        if (note.empty())
            continue;
        std::string name;
        GetFileName(task->GetSourcePath(), name);
        notes += QStringLiteral("\n") + QString::fromStdString(name) + QStringLiteral(": ") +
                 QString::fromStdString(note);
    }
    // Each note starts with its own newline and one more follows the headline, so a blank line
    // separates them: "...finished.\n\na.mp4: reason".
    return notes.isEmpty() ? text : text + QStringLiteral("\n") + notes;
}

void CProgressDlg::ShowFinalFigures()
{
    // With the timers stopped the last readings would stay: nothing is left to wait for, and the
    // outputs are complete now.
    leftText_ = QStringLiteral("00:00:00");
    // The size branch recomputes the generated size and, through UpdateData, also shows the zeroed
    // time left.
    OnTimer(TIMER_OUTPUT_SIZE);
}

void CProgressDlg::ShowRunningRow()
{
    if (IVideoTask* running = FindTaskByState(kTaskRunning))
        list_->EnsureVisible(FindTaskRow(running));
}

void CProgressDlg::StartNextTask()
{
    // Only the first checked item is considered; if its encoder still runs from an earlier Cancel,
    // nothing new starts and that item's own end drives the queue.
    const std::vector<IVideoTask*> queued = CollectCheckedTasks(*list_);
    if (queued.empty() || queued.front()->Running())
        return;
    IVideoTask* first = queued.front();
    if (!StartTask(first)) {
        ShowMessageBox(this, QString::fromUtf8(kStartFailedText), MessageIcon::Critical, MessageButtons::Ok,
                       QString::fromUtf8(kProductName));
        // No end will be reported for this item: it counts as failed and the queue goes on.
        ApplyFinished(first, false);
        // ApplyFinished returns before updating the buttons when it started another item, so that
        // is done here.
        if (FindTaskByState(kTaskRunning))
            UpdateButtons();
        return;
    }
    // Text only: InitControls already loaded the pause image.
    startPause_->setText(QString::fromUtf8(kPauseText));
    list_->SetItemText(FindTaskRow(first), kStateColumn, QString::fromUtf8(TaskStateText(kTaskRunning)));
    ShowRunningRow();
}

bool CProgressDlg::StartFirstWaitingTask()
{
    // The loop ends because each failed start moves that item out of the waiting state before the
    // next search.
    while (IVideoTask* waiting = FindTaskByState(kTaskWaiting)) {
        if (waiting->Running())
            return false;
        if (StartTask(waiting)) {
            ShowRunningRow();
            return true;
        }
        // The encoder did not start: no end will be reported for this item, so the queue goes on.
        waiting->SetState(kTaskError);
    }
    return false;
}

bool CProgressDlg::StartTask(IVideoTask* task)
{
    std::vector<std::string> others;
    for (IVideoTask* other : queue_) {
        if (other != task)
            others.push_back(other->GetOutputPath());
    }
    // When RenameExistingOutputs reports a change the hook hears of it at once; the path recorded
    // below is the renamed one.
    if (!RenameExistingOutputs({task}, others).empty() && outputChanged_)
        outputChanged_(task);
    // Recorded before Start, even if Start fails; ApplyFinished compares against it to catch a
    // rename made during the run.
    outputAtStart_[task] = task->GetOutputPath();
    return task->Start();
}

// A paused item resumes in place; only with none paused does another waiting item start.
void CProgressDlg::ResumeConversion()
{
    if (IVideoTask* paused = FindTaskByState(kTaskPaused))
        paused->PauseResume();
    else
        StartFirstWaitingTask();
    RefreshStateColumn();
    UpdateButtons();
}

void CProgressDlg::StopCheckedTasks()
{
    for (IVideoTask* task : CollectCheckedTasks(*list_)) {
        const TaskState state = task->GetState();
        // Only items whose encoder runs are stopped; each loses its callback first, so its end is
        // not reported to ApplyFinished.
        if (task->Running() && (state == kTaskRunning || state == kTaskPaused)) {
            task->SetCallback(nullptr);
            task->Stop();
        }
    }
    UpdateButtons();
    RefreshStateColumn();
    // Set after the loop; from then on ApplyFinished counts failed ends as stopped and starts no
    // waiting item.
    stopRequested_ = true;
}

void CProgressDlg::UpdateButtons()
{
    // Pause while an item runs; Finish, with Cancel turned to OK, when none is running, paused or
    // waiting; Start otherwise.
    startPause_->setEnabled(true);
    if (FindTaskByState(kTaskRunning)) {
        startPause_->setText(QString::fromUtf8(kPauseText));
        SetStartButtonImage(kPauseImage);
    } else if (!FindTaskByState(kTaskPaused) && !FindTaskByState(kTaskWaiting)) {
        startPause_->setText(QString::fromUtf8(kFinishText));
        SetStartButtonImage(kFinishImage);
        cancel_->setText(QString::fromUtf8(kOkText));
        stop_->setEnabled(false);
        // Read each time the queue settles with nothing left; ShutDownComputer itself asks only
        // once.
        if (shutDown_->isChecked())
            ShutDownComputer();
    } else {
        startPause_->setText(QString::fromUtf8(kStartText));
        SetStartButtonImage(kStartImage);
    }
}

bool CProgressDlg::SetStartButtonImage(int image)
{
    const char* file = image == kStartImage   ? "images/button_start_progress.png"
                       : image == kPauseImage ? "images/button_pause_progress.png"
                                              : "images/button_finish_progress.png";
    if (!LoadButtonImage(startPause_, file))
        return false;
    startPause_->repaint();
    return true;
}

void CProgressDlg::RefreshStateColumn()
{
    for (int row = 0; row < list_->GetItemCount(); ++row) {
        if (auto* task = static_cast<IVideoTask*>(list_->GetItemData(row)))
            list_->SetItemText(row, kStateColumn, QString::fromUtf8(TaskStateText(task->GetState())));
    }
}

void CProgressDlg::ShowEstimatedSize()
{
    double total = 0;
    for (IVideoTask* task : queue_) {
        total += task->EstimateOutputSize();
        // The running total is reset to zero whenever it drops below: estimates 3, -5 and 2 give
        // 3, 0 and 2.
        if (total < 0)
            total = 0;
    }
    estimatedText_ = ProgressEstimatedSizeText(total);
}

void CProgressDlg::ShutDownComputer()
{
    // Asked once: the desktop may answer with a question of its own.
    if (powerOffRequested_)
        return;
    powerOffRequested_ = true;
    // The user may have left the computer to shut down on its own: a refusal is said, with why.
    QString reason;
    if (!RequestPowerOff(reason))
        ShowMessageBox(this, QStringLiteral("The computer could not be shut down.\n") + reason, MessageIcon::Warning);
}

void CProgressDlg::SetTimer(int id, int milliseconds)
{
    // Any id but TIMER_ELAPSED_TIME means the size timer, here and in KillTimer.
    QBasicTimer& timer = id == TIMER_ELAPSED_TIME ? elapsedTimer_ : sizeTimer_;
    timer.start(milliseconds, this);
}

void CProgressDlg::KillTimer(int id)
{
    QBasicTimer& timer = id == TIMER_ELAPSED_TIME ? elapsedTimer_ : sizeTimer_;
    timer.stop();
}

bool CProgressDlg::IsTimerActive(int id) const
{
    if (id == TIMER_ELAPSED_TIME)
        return elapsedTimer_.isActive();
    return id == TIMER_OUTPUT_SIZE && sizeTimer_.isActive();
}

void CProgressDlg::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == elapsedTimer_.timerId())
        OnTimer(TIMER_ELAPSED_TIME);
    else if (event->timerId() == sizeTimer_.timerId())
        OnTimer(TIMER_OUTPUT_SIZE);
    else
        QDialog::timerEvent(event);
}

void CProgressDlg::OnTimer(int id)
{
    if (id == TIMER_ELAPSED_TIME) {
        QStringList cells;
        for (size_t row = 0; row < queue_.size(); ++row)
            cells << list_->GetItemText(static_cast<int>(row), kProgressColumn);
        const float average = AverageProgress(cells);
        // Unsigned subtraction keeps the difference right across a wrap of the 32-bit tick count.
        const uint32_t elapsed = GetTickCount() - startTick_;
        elapsedText_ = QString::fromStdString(FormatDuration(elapsed));
        // While the average is 0 the time left keeps its last text, 00:00:00 from EndInit;
        // TimeLeftSeconds gives seconds and FormatDuration takes milliseconds, hence the * 1000.
        if (average != 0.0f)
            leftText_ = QString::fromStdString(FormatDuration(TimeLeftSeconds(elapsed, average) * 1000));
        UpdateData();
    } else if (id == TIMER_OUTPUT_SIZE) {
        int64_t kib = 0;
        for (IVideoTask* task : queue_)
            kib += FileSizeKiB(task->GetWritingPath());
        generatedText_ = GeneratedSizeText(kib);
        UpdateData();
    }
}

void CProgressDlg::OnBnClickedStartPause()
{
    // Dispatches on the current text, which UpdateButtons and StartNextTask keep in step with the
    // queue.
    const QString text = startPause_->text();
    if (text == QLatin1String(kFinishText)) {
        OnOK();
    } else if (text == QLatin1String(kPauseText)) {
        if (IVideoTask* running = FindTaskByState(kTaskRunning))
            running->PauseResume();
        RefreshStateColumn();
        UpdateButtons();
        // Elapsed time and time left stand still; the start tick stays, so paused time counts.
        KillTimer(TIMER_ELAPSED_TIME);
    } else if (text == QLatin1String(kStartText)) {
        ResumeConversion();
        // Only the elapsed timer restarts; the size timer ran on through the pause.
        SetTimer(TIMER_ELAPSED_TIME, kElapsedInterval);
    }
}

void CProgressDlg::OnBnClickedCancel()
{
    const QString text = cancel_->text();
    if (text == QLatin1String(kCancelText)) {
        const MessageAnswer answer = ShowMessageBox(this, QString::fromUtf8(kCancelQuestionText), MessageIcon::None,
                                                    MessageButtons::YesNo, QString::fromUtf8(kProductName));
        if (answer != MessageAnswer::Yes)
            return;
        KillTimer(TIMER_ELAPSED_TIME);
        KillTimer(TIMER_OUTPUT_SIZE);
        // The checked items stop before the dialog ends; done then clears the callbacks of the
        // rest.
        StopCheckedTasks();
        OnCancel();
    } else if (text == QLatin1String(kOkText)) {
        OnOK();
    }
}

void CProgressDlg::OnBnClickedStop()
{
    StopCheckedTasks();
}

void CProgressDlg::reject()
{
    // Esc or the close box after the queue has ended thus accepts, since the Cancel button reads
    // OK by then.
    OnBnClickedCancel();
}

void CProgressDlg::OnOK()
{
    accept();
}

void CProgressDlg::OnCancel()
{
    done(QDialog::Rejected);
}

void CProgressDlg::done(int result)
{
    if (!ended_) {
        ended_ = true;
        // Once each call returns, that task's reader thread is out of this dialog for good.
        for (IVideoTask* task : queue_)
            task->SetCallback(nullptr);
        KillTimer(TIMER_ELAPSED_TIME);
        KillTimer(TIMER_OUTPUT_SIZE);
    }
    QDialog::done(result);
}

int CProgressDlg::FindTaskRow(const IVideoTask* task) const
{
    return list_->FindItemByData(task);
}

IVideoTask* CProgressDlg::FindTaskByState(TaskState state) const
{
    // Scans in row order and returns the first match, so StartFirstWaitingTask takes the earliest
    // waiting row.
    for (int row = 0; row < list_->GetItemCount(); ++row) {
        auto* task = static_cast<IVideoTask*>(list_->GetItemData(row));
        if (task && task->GetState() == state)
            return task;
    }
    return nullptr;
}
