// The conversion progress dialog over scripted tasks: the queue in order with its end, Pause and
// Start, Cancel, the power-off request, start failures, the time and size texts, a re-run of
// finished items, and what reaches the dialog from reader threads once it has ended.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "app/progress_dialog.h"
#include "app/progress_texts.h"
#include "common/product_info.h"
#include "controls/alpha_button.h"
#include "controls/control_id.h"
#include "controls/gui_font.h"
#include "controls/progress_list_ctrl.h"
#include "tests/app/qt_printers.h"
#include "tests/app/scripted_task.h"
#include "tests/app/test_program_folder.h"
#include "tests/support/skin_failure_recorder.h"
#include "tests/support/temp_dir.h"
#include "tests/support/ui_recorders.h"

namespace {

// The whole closing message when every item succeeded without a note; ClosingText appends the
// per-item lines.
const QString kAllFinished = QStringLiteral("All conversion tasks have been finished.");
// The closing message of a queue in which items failed or converted less: a line for each, its file
// name and why.
QString ClosingText(const QStringList& itemLines)
{
    // For example, lines "a: x" and "b: y" give kAllFinished + "\n\na: x\nb: y".
    return kAllFinished + QStringLiteral("\n\n") + itemLines.join(QLatin1Char('\n'));
}
// What the closing message says of a failed item that gave no reason.
const QString kNoReason = QStringLiteral("the conversion failed");
// Asked by Cancel, Esc and the X button while the queue is active; tests count how often it
// appears.
const QString kCancelQuestion = QStringLiteral(
    "Conversion is under progressing, are you sure to quit? \nSome specific formats of files may not be played "
    "properly.");

// Tasks are owned here and the dialog gets raw pointers to them, so the dialog must be destroyed
// first; dialog is declared after tasks, so it also goes first when the fixture is destroyed.
class ProgressDlgTest : public ::testing::Test {
protected:
    // count tasks named clip1.mp4, clip2.mp4, ...; the dialog is made by Open.
    void MakeTasks(int count)
    {
        // Names count from 1: count 2 gives /media/clip1.mp4 to clip1.mkv and /media/clip2.mp4 to
        // clip2.mkv, both outputs in the temporary folder out.
        for (int i = 1; i <= count; ++i) {
            const std::string name = "clip" + std::to_string(i);
            tasks.push_back(std::make_unique<ScriptedTask>("/media/" + name + ".mp4", out.file(name + ".mkv")));
        }
    }
    // The order here is the row order and the order of conversion.
    std::vector<IVideoTask*> Queue() const
    {
        std::vector<IVideoTask*> queue;
        for (const auto& task : tasks)
            queue.push_back(task.get());
        return queue;
    }
    void Open()
    {
        // Draining after show lets the work queued at opening run before a test checks the first
        // item's state.
        dialog = std::make_unique<CProgressDlg>(Queue());
        dialog->show();
        Drain();
    }
    void Open(int count)
    {
        MakeTasks(count);
        Open();
    }
    // Processes the events pending now; an end signalled by a task reaches the dialog only here,
    // so a test can press a button while an end is still on its way.
    static void Drain() { QCoreApplication::processEvents(); }
    // For tests that open the dialog more than once: the dialog goes before its tasks.
    void Reset()
    {
        dialog.reset();
        tasks.clear();
        messages.requests.clear();
        // Counts the power-off requests the dialog makes; back to zero for the next case.
        powerOff.requests = 0;
    }

    template <typename T = QWidget>
    T* Control(int id) const
    {
        // Null when the control with that id is not of type T.
        return qobject_cast<T*>(FindControlById(dialog.get(), id));
    }
    CProgressListCtrlEx* List() const { return Control<CProgressListCtrlEx>(IDC_PROGRESS_LIST); }
    QString Cell(int row, int col) const { return List()->GetItemText(row, col); }
    // Column 3 holds the state text.
    QString State(int row) const { return Cell(row, 3); }
    QString Text(int id) const { return WidgetText(Control(id)); }
    void Click(int id) { Control<QAbstractButton>(id)->click(); }
    // Drains after the end so the dialog has handled it before the test checks anything; tests
    // that call tasks[i]->End directly leave the end pending.
    void End(int index, bool success)
    {
        tasks[index]->End(success);
        Drain();
    }
    // True when no task still has a callback, that is, the dialog has let go of every task.
    bool AllCallbacksCleared() const
    {
        for (const auto& task : tasks)
            if (task->callback())
                return false;
        return true;
    }

    TestProgramFolder folder;
    TempDir out;
    SkinFailureRecorder failures;
    MessageBoxRecorder messages;
    PowerOffRecorder powerOff;
    // Starts at tick 5000 ms and moves only by Advance, so tests drive the timers by calling
    // OnTimer themselves.
    ManualTickClock clock{5000};
    std::vector<std::unique_ptr<ScriptedTask>> tasks;
    std::unique_ptr<CProgressDlg> dialog;
};

TEST_F(ProgressDlgTest, OpensWithOneRowPerItemAndStartsTheFirst)
{
    MakeTasks(3);
    // The estimated size shown is their sum, 1.5 + 2.25 = 3.75 MB.
    tasks[0]->estimate = 1.5;
    tasks[1]->estimate = 2.25;
    Open();

    EXPECT_EQ(dialog->size(), QSize(537, 414));
    EXPECT_TRUE(failures.failures.empty());
    EXPECT_TRUE(messages.requests.empty());
    ASSERT_EQ(List()->GetItemCount(), 3);
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(Cell(row, 0), QString::number(row + 1));
        EXPECT_EQ(Cell(row, 1), QStringLiteral("clip%1.mp4").arg(row + 1));
        EXPECT_EQ(Cell(row, 2), QStringLiteral("0 %"));
        EXPECT_TRUE(List()->GetCheck(row));
        // Each row's item data is its task, and each task reports to the dialog.
        EXPECT_EQ(List()->GetItemData(row), tasks[row].get());
        EXPECT_EQ(tasks[row]->callback(), dialog.get());
    }
    EXPECT_EQ(State(0), QStringLiteral("Running"));
    EXPECT_EQ(State(1), QStringLiteral("Waiting"));
    EXPECT_EQ(tasks[0]->starts, 1);
    EXPECT_EQ(tasks[1]->starts, 0);
    EXPECT_EQ(Text(IDC_START_PAUSE), QStringLiteral("Pause"));
    EXPECT_EQ(Text(IDC_PROGRESS_CANCEL), QStringLiteral("Cancel"));
    EXPECT_EQ(Text(IDC_ELAPSED_TIME), QStringLiteral("00:00:00"));
    EXPECT_EQ(Text(IDC_LEFT_TIME), QStringLiteral("00:00:00"));
    EXPECT_EQ(Text(IDC_GENERATED_SIZE), QStringLiteral("0 KB"));
    EXPECT_EQ(Text(IDC_ESTIMATED_SIZE), QStringLiteral("3.75 MB"));
    EXPECT_TRUE(dialog->IsTimerActive(TIMER_ELAPSED_TIME));
    EXPECT_TRUE(dialog->IsTimerActive(TIMER_OUTPUT_SIZE));
    EXPECT_FALSE(Control(IDC_PROGRESS_STOP)->isVisible());
    EXPECT_FALSE(Control<QCheckBox>(IDC_SHUTDOWN_CHECK)->isChecked());
    // Columns share the list's client width: a quarter each, the name taking 50 from the number.
    const int w = (List()->width() - 2 * List()->frameWidth()) / 4;
    EXPECT_EQ(List()->columnWidth(0), w - 50);
    EXPECT_EQ(List()->columnWidth(1), w + 50);
    EXPECT_EQ(List()->columnWidth(2), w);
    EXPECT_EQ(List()->columnWidth(3), w);
}

TEST_F(ProgressDlgTest, ControlsAreLaidOutByTheirRules)
{
    Open(1);
    // W, the width of the generated-size label's text, sets the width of every label and value
    // column.
    const int W = GetWindowTextExtent(Control(IDC_GENERATED_LABEL)).width();
    // Button sizes come from their image strips, so the expected rectangles follow the pictures.
    const QSize button = Control<CAlphaButton>(IDC_START_PAUSE)->strip().GetFrameSize();
    const QSize cancel = Control<CAlphaButton>(IDC_PROGRESS_CANCEL)->strip().GetFrameSize();
    const QSize close = Control<CAlphaButton>(IDC_PROGRESS_CLOSE)->strip().GetFrameSize();
    const struct {
        int id;
        QRect expected;
    } rows[] = {
        {IDC_PROGRESS_LIST, QRect(21, 47, 495, 176)},
        {IDC_ELAPSED_LABEL, QRect(54, 243, W, 22)},
        {IDC_ELAPSED_TIME, QRect(W + 56, 243, W, 22)},
        {IDC_GENERATED_LABEL, QRect(2 * W + 86, 243, W, 22)},
        {IDC_GENERATED_SIZE, QRect(3 * W + 88, 243, 537 - 21 - (3 * W + 88), 22)},
        {IDC_LEFT_LABEL, QRect(54, 280, W, 22)},
        {IDC_LEFT_TIME, QRect(W + 56, 280, W, 22)},
        {IDC_ESTIMATED_LABEL, QRect(2 * W + 86, 280, W, 22)},
        {IDC_ESTIMATED_SIZE, QRect(3 * W + 88, 280, 537 - 21 - (3 * W + 88), 22)},
        {IDC_SHUTDOWN_CHECK, QRect(54, 319, 300, 22)},
        {IDC_PROGRESS_CLOSE, QRect(QPoint(537 - 10 - close.width(), 4), close)},
        {IDC_START_PAUSE, QRect(QPoint(268 - 15 - button.width(), 414 - 20 - button.height()), button)},
        {IDC_PROGRESS_CANCEL, QRect(QPoint(268 + 15, 414 - 20 - cancel.height()), cancel)},
    };
    for (const auto& row : rows)
        EXPECT_EQ(Control(row.id)->geometry(), row.expected) << row.id;
    // The window mask leaves out the top-left corner pixel but covers (2, 2).
    EXPECT_FALSE(dialog->mask().contains(QPoint(0, 0)));
    EXPECT_TRUE(dialog->mask().contains(QPoint(2, 2)));
}

TEST_F(ProgressDlgTest, QueueOfThreeRunsInOrderAndEndsWithOneMessage)
{
    Open(3);
    // The cell truncates rather than rounds: 0.456 gives 45.6, shown as "45 %".
    tasks[0]->Report(0.456f);
    Drain();
    EXPECT_EQ(Cell(0, 2), QStringLiteral("45 %"));

    // A successful end shows 100 % and starts the next item at once.
    End(0, true);
    EXPECT_EQ(Cell(0, 2), QStringLiteral("100 %"));
    EXPECT_EQ(State(0), QStringLiteral("Finished"));
    EXPECT_EQ(State(1), QStringLiteral("Running"));
    // Once the queue has moved on, a waiting row reads "Waitting", while at opening it read
    // "Waiting".
    EXPECT_EQ(State(2), QStringLiteral("Waitting"));
    EXPECT_EQ(tasks[1]->starts, 1);
    EXPECT_EQ(tasks[2]->starts, 0);

    tasks[1]->failureReason = "cannot write the output \"/media/clip2.mkv\": Permission denied";
    End(1, false);
    EXPECT_EQ(State(1), QStringLiteral("Error!"));
    EXPECT_EQ(State(2), QStringLiteral("Running"));
    // A failure alone raises no message; everything is said once at the end of the queue.
    EXPECT_TRUE(messages.requests.empty());

    End(2, true);
    // The failed item is named with its reason.
    ASSERT_EQ(messages.texts(),
              QStringList{ClosingText({QStringLiteral("clip2.mp4: cannot write the output \"/media/clip2.mkv\": "
                                                      "Permission denied")})});
    // This closing message takes the application name as caption, while the cancel question and
    // the start failure take kProductName.
    EXPECT_EQ(messages.requests[0].caption, QCoreApplication::applicationName());
    EXPECT_EQ(messages.requests[0].buttons, MessageButtons::Ok);
    EXPECT_EQ(State(2), QStringLiteral("Finished"));
    EXPECT_EQ(Text(IDC_START_PAUSE), QStringLiteral("Finish"));
    EXPECT_EQ(Text(IDC_PROGRESS_CANCEL), QStringLiteral("OK"));
    EXPECT_FALSE(Control(IDC_PROGRESS_STOP)->isEnabled());
    EXPECT_FALSE(dialog->IsTimerActive(TIMER_ELAPSED_TIME));
    EXPECT_FALSE(dialog->IsTimerActive(TIMER_OUTPUT_SIZE));
    EXPECT_EQ(powerOff.requests, 0);
    for (const auto& task : tasks)
        EXPECT_EQ(task->starts, 1);

    // Finish ends the dialog as confirmed; the tasks keep their end states and hear nothing more.
    Click(IDC_START_PAUSE);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(tasks[1]->GetState(), kTaskError);
    EXPECT_TRUE(AllCallbacksCleared());
    // The Finish click adds no message.
    EXPECT_EQ(messages.requests.size(), 1u);
}

// An item that converted clearly less than it shows is no plain success: whether its output was kept
// (Finished) or not (Error!), the closing message names it with its note.
TEST_F(ProgressDlgTest, TheClosingMessageGivesTheNotesOfShortRuns)
{
    Open(3);
    // A note set before the end is what the closing message gives for that item, even though it
    // succeeded.
    tasks[0]->runNote =
        "only 10.00 s of the 60.00 s to convert were converted: the source holds no more; the "
        "output was kept";
    tasks[0]->Report(0.166f);
    End(0, true);
    End(1, true);
    tasks[2]->runNote =
        "only 1.84 s of the 8.00 s to convert were converted: the rest of the source could not be "
        "read; the output was removed";
    // A failed item with a note shows the note in place of kNoReason.
    End(2, false);
    EXPECT_EQ(State(0), QStringLiteral("Finished"));
    EXPECT_EQ(State(2), QStringLiteral("Error!"));
    ASSERT_EQ(messages.texts(),
              QStringList{kAllFinished + QStringLiteral("\n\nclip1.mp4: ") + QString::fromStdString(tasks[0]->runNote) +
                          QStringLiteral("\nclip3.mp4: ") + QString::fromStdString(tasks[2]->runNote)});
}

TEST_F(ProgressDlgTest, OkAndEscEndTheFinishedQueue)
{
    // OK (the relabelled Cancel), the X button, and reject() for Esc, given as 0; once the queue
    // is finished each ends the dialog as Accepted without asking.
    for (int id : {IDC_PROGRESS_CANCEL, IDC_PROGRESS_CLOSE, 0}) {
        Reset();
        Open(1);
        End(0, true);
        if (id)
            Click(id);
        else
            dialog->reject();
        EXPECT_FALSE(dialog->isVisible()) << id;
        EXPECT_EQ(dialog->result(), QDialog::Accepted) << id;
        EXPECT_EQ(messages.texts().count(kCancelQuestion), 0) << id;
    }
}

TEST_F(ProgressDlgTest, PauseAndStartResumeOnlyThePausedItem)
{
    Open(3);
    // Pausing stops the elapsed-time timer but leaves the output-size timer running.
    Click(IDC_START_PAUSE);
    EXPECT_EQ(tasks[0]->GetState(), kTaskPaused);
    EXPECT_EQ(State(0), QStringLiteral("Paused"));
    EXPECT_EQ(Text(IDC_START_PAUSE), QStringLiteral("Start"));
    EXPECT_FALSE(dialog->IsTimerActive(TIMER_ELAPSED_TIME));
    EXPECT_TRUE(dialog->IsTimerActive(TIMER_OUTPUT_SIZE));

    Click(IDC_START_PAUSE);
    // keys records what was sent to the encoder: 'p' to pause, then 's' to go on.
    EXPECT_EQ(tasks[0]->keys, "ps");
    EXPECT_EQ(State(0), QStringLiteral("Running"));
    EXPECT_EQ(Text(IDC_START_PAUSE), QStringLiteral("Pause"));
    EXPECT_TRUE(dialog->IsTimerActive(TIMER_ELAPSED_TIME));
    EXPECT_EQ(tasks[1]->starts, 0);
    EXPECT_EQ(tasks[2]->starts, 0);

    // Start/Pause is the default button: Enter presses it, wherever the focus is.
    List()->setFocus();
    QTest::keyClick(List(), Qt::Key_Return);
    // Enter added one more 'p'; the click that follows resumes the item.
    EXPECT_EQ(tasks[0]->keys, "psp");
    Click(IDC_START_PAUSE);

    // The waiting ones still follow one by one.
    End(0, true);
    EXPECT_EQ(tasks[1]->starts, 1);
    EXPECT_EQ(tasks[2]->starts, 0);
}

// Pause pressed as an item's encoder ends: its end is still on its way to the dialog, so the
// press finds the item running and pauses it. The queue holds there until Start, as it would
// for a pause a moment earlier; at the last item the queue ends as usual.
TEST_F(ProgressDlgTest, PausePressedAsAnItemEndsHoldsTheQueueUntilStart)
{
    for (const bool success : {true, false}) {
        SCOPED_TRACE(success ? "the item succeeds" : "the item fails");
        Reset();
        Open(3);
        // The end is not drained yet, so the click below finds item 0 running and pauses it.
        tasks[0]->End(success);
        Click(IDC_START_PAUSE);
        Drain();
        EXPECT_EQ(State(0), success ? QStringLiteral("Finished") : QStringLiteral("Error!"));
        EXPECT_EQ(tasks[1]->starts, 0);
        EXPECT_EQ(tasks[1]->GetState(), kTaskWaiting);
        EXPECT_EQ(State(1), QStringLiteral("Waitting"));
        EXPECT_EQ(Text(IDC_START_PAUSE), QStringLiteral("Start"));
        EXPECT_FALSE(dialog->IsTimerActive(TIMER_ELAPSED_TIME));
        EXPECT_TRUE(messages.requests.empty());

        // Start goes on with the next item, and the queue on from there.
        Click(IDC_START_PAUSE);
        EXPECT_EQ(tasks[1]->starts, 1);
        EXPECT_EQ(State(1), QStringLiteral("Running"));
        EXPECT_EQ(Text(IDC_START_PAUSE), QStringLiteral("Pause"));
        EXPECT_TRUE(dialog->IsTimerActive(TIMER_ELAPSED_TIME));
        // Item 1 starts fresh: nothing is sent to it, no 's' as a resume would send.
        EXPECT_EQ(tasks[1]->keys, "");
        End(1, true);
        EXPECT_EQ(tasks[2]->starts, 1);

        // Paused as the last item ends: nothing is left, so the queue ends.
        tasks[2]->End(true);
        Click(IDC_START_PAUSE);
        Drain();
        EXPECT_EQ(messages.texts(),
                  QStringList{success ? kAllFinished : ClosingText({QStringLiteral("clip1.mp4: ") + kNoReason})});
        EXPECT_EQ(State(2), QStringLiteral("Finished"));
        EXPECT_EQ(Text(IDC_START_PAUSE), QStringLiteral("Finish"));
        EXPECT_EQ(Text(IDC_PROGRESS_CANCEL), QStringLiteral("OK"));
    }
}

TEST_F(ProgressDlgTest, CancelAnsweredNoChangesNothing)
{
    Open(2);
    // Each question takes the next answer in order.
    messages.answers = {MessageAnswer::No};
    Click(IDC_PROGRESS_CANCEL);
    ASSERT_EQ(messages.texts(), QStringList{kCancelQuestion});
    EXPECT_EQ(messages.requests[0].caption, QString::fromUtf8(kProductName));
    EXPECT_EQ(messages.requests[0].buttons, MessageButtons::YesNo);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(tasks[0]->GetState(), kTaskRunning);
    EXPECT_EQ(tasks[0]->keys, "");
    EXPECT_EQ(tasks[0]->callback(), dialog.get());
    EXPECT_TRUE(dialog->IsTimerActive(TIMER_ELAPSED_TIME));

    // Esc and the X button ask the same question.
    messages.answers = {MessageAnswer::No, MessageAnswer::No};
    dialog->reject();
    Click(IDC_PROGRESS_CLOSE);
    EXPECT_EQ(messages.texts(), QStringList({kCancelQuestion, kCancelQuestion, kCancelQuestion}));
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(ProgressDlgTest, CancelAnsweredYesStopsCheckedActiveItemsAndClearsEveryCallback)
{
    struct Case {
        const char* name;
        bool uncheckRunningRow;
        bool pauseFirst;
    };
    // The cancelled item is running, paused, or running in an unchecked row.
    for (const Case& c : {Case{"running", false, false}, Case{"paused", false, true}, Case{"unchecked", true, false}}) {
        Reset();
        Open(3);
        if (c.pauseFirst)
            Click(IDC_START_PAUSE);
        if (c.uncheckRunningRow)
            List()->SetCheck(0, false);
        messages.answers = {MessageAnswer::Yes};
        Click(IDC_PROGRESS_CANCEL);

        EXPECT_FALSE(dialog->isVisible()) << c.name;
        EXPECT_EQ(dialog->result(), QDialog::Rejected) << c.name;
        EXPECT_TRUE(AllCallbacksCleared()) << c.name;
        if (c.uncheckRunningRow) {
            // An unchecked row's item goes on running.
            EXPECT_EQ(tasks[0]->keys, "") << c.name;
            EXPECT_EQ(tasks[0]->GetState(), kTaskRunning) << c.name;
        } else {
            // A stopped item's last key is 'q', after the 'p' in the paused case.
            EXPECT_EQ(tasks[0]->keys.back(), 'q') << c.name;
            EXPECT_EQ(tasks[0]->GetState(), kTaskStopped) << c.name;
            EXPECT_EQ(State(0), QStringLiteral("Stoped")) << c.name;
        }
        // Waiting items keep their state and are never started.
        EXPECT_EQ(tasks[1]->GetState(), kTaskWaiting) << c.name;
        EXPECT_EQ(tasks[1]->starts + tasks[2]->starts, 0) << c.name;
        // Nothing the stopped or the still running encoder says reaches the ended dialog.
        tasks[0]->End(false);
        Drain();
        EXPECT_EQ(messages.texts(), QStringList{kCancelQuestion}) << c.name;
        EXPECT_EQ(tasks[1]->starts, 0) << c.name;
    }
}

TEST_F(ProgressDlgTest, PowerOffOnlyWhenCheckedAndNothingIsLeft)
{
    enum Path { EndOfQueue, CancelLastActive, CancelWithItemsWaiting, EmptyQueueStart };
    struct Case {
        const char* name;
        bool checked;
        Path path;
        int expected;
    };
    // Power-off needs the box checked and nothing left to run: cancelling while an item still
    // waits never asks for it, checked or not.
    const Case cases[] = {
        {"end, checked", true, EndOfQueue, 1},
        {"end, unchecked", false, EndOfQueue, 0},
        {"cancel of the last active item, checked", true, CancelLastActive, 1},
        {"cancel of the last active item, unchecked", false, CancelLastActive, 0},
        {"cancel with items waiting, checked", true, CancelWithItemsWaiting, 0},
        {"empty queue, Start, checked", true, EmptyQueueStart, 1},
    };
    for (const Case& c : cases) {
        Reset();
        Open(c.path == EmptyQueueStart ? 0 : 2);
        Control<QCheckBox>(IDC_SHUTDOWN_CHECK)->setChecked(c.checked);
        switch (c.path) {
        case EndOfQueue:
            End(0, true);
            End(1, true);
            break;
        case CancelLastActive:
            // With item 0 ended, item 1 is the only active one, so cancelling it leaves nothing to
            // run.
            End(0, true);
            messages.answers = {MessageAnswer::Yes};
            Click(IDC_PROGRESS_CANCEL);
            break;
        case CancelWithItemsWaiting:
            messages.answers = {MessageAnswer::Yes};
            Click(IDC_PROGRESS_CANCEL);
            break;
        case EmptyQueueStart:
            Click(IDC_START_PAUSE);
            EXPECT_EQ(Text(IDC_START_PAUSE), QStringLiteral("Finish"));
            EXPECT_EQ(Text(IDC_PROGRESS_CANCEL), QStringLiteral("OK"));
            break;
        }
        EXPECT_EQ(powerOff.requests, c.expected) << c.name;
    }
}

TEST_F(ProgressDlgTest, EmptyQueueStartsNothing)
{
    // With no items the button reads Start and nothing runs, yet elapsed time still counts: 60000
    // ms shows 00:01:00 while time left stays zero.
    Open(0);
    EXPECT_EQ(List()->GetItemCount(), 0);
    EXPECT_EQ(Text(IDC_START_PAUSE), QStringLiteral("Start"));
    clock.Advance(60000);
    dialog->OnTimer(TIMER_ELAPSED_TIME);
    EXPECT_EQ(Text(IDC_ELAPSED_TIME), QStringLiteral("00:01:00"));
    EXPECT_EQ(Text(IDC_LEFT_TIME), QStringLiteral("00:00:00"));
    EXPECT_TRUE(messages.requests.empty());
}

TEST_F(ProgressDlgTest, FirstStartFailureIsAnErrorAndTheQueueGoesOn)
{
    MakeTasks(3);
    // The first Start answers false: the item becomes Error! and the failure at opening raises a
    // critical message.
    tasks[0]->startAnswers = {false};
    tasks[0]->failureReason = "the encoder \"/opt/qvc/ffmpeg\" could not be started";
    Open();
    ASSERT_EQ(messages.texts(), QStringList{QStringLiteral("Fail at start task.\n")});
    EXPECT_EQ(messages.requests[0].caption, QString::fromUtf8(kProductName));
    EXPECT_EQ(messages.requests[0].icon, MessageIcon::Critical);
    EXPECT_EQ(State(0), QStringLiteral("Error!"));
    EXPECT_EQ(State(1), QStringLiteral("Running"));
    EXPECT_EQ(tasks[1]->starts, 1);
    EXPECT_EQ(Text(IDC_START_PAUSE), QStringLiteral("Pause"));

    End(1, true);
    End(2, true);
    // starts counts attempts: the failed item was tried once and not again.
    EXPECT_EQ(tasks[0]->starts, 1);
    EXPECT_EQ(messages.texts(),
              (QStringList{QStringLiteral("Fail at start task.\n"),
                           ClosingText(
                               {QStringLiteral("clip1.mp4: the encoder \"/opt/qvc/ffmpeg\" could not be started")})}));
    EXPECT_EQ(Text(IDC_START_PAUSE), QStringLiteral("Finish"));

    // When no item can start, the queue ends at once.
    Reset();
    MakeTasks(2);
    tasks[0]->startAnswers = {false};
    tasks[1]->startAnswers = {false};
    Open();
    EXPECT_EQ(State(0), QStringLiteral("Error!"));
    EXPECT_EQ(State(1), QStringLiteral("Error!"));
    // Two failed starts at opening still give a single "Fail at start task." message.
    EXPECT_EQ(messages.texts(), (QStringList{QStringLiteral("Fail at start task.\n"),
                                             ClosingText({QStringLiteral("clip1.mp4: ") + kNoReason,
                                                          QStringLiteral("clip2.mp4: ") + kNoReason})}));
    EXPECT_EQ(Text(IDC_START_PAUSE), QStringLiteral("Finish"));
    EXPECT_FALSE(dialog->IsTimerActive(TIMER_ELAPSED_TIME));
}

// A file that took a waiting item's output name while an earlier item converted: the item gets a
// fresh name as it starts, unique against the other items' outputs, and the hook shows it; so does
// a result that the encoder had to give another name at the end.
TEST_F(ProgressDlgTest, AnItemIsRenamedAsItStartsWhenAFileTookItsName)
{
    MakeTasks(3);
    std::vector<std::string> changed;
    dialog = std::make_unique<CProgressDlg>(Queue());
    // The hook gets each task whose output path the dialog saw change.
    dialog->SetOutputChangedHook([&](IVideoTask* task) { changed.push_back(task->GetOutputPath()); });
    dialog->show();
    Drain();
    // No rename was asked for, because clip1.mkv did not exist.
    EXPECT_EQ(tasks[0]->folderSeen, "");  // its name was free

    // clip2.mkv now exists, and freshOutputs is the name the task will choose when asked.
    out.write("clip2.mkv", "a download");
    tasks[1]->freshOutputs = {out.file("clip2(1).mkv")};
    End(0, true);
    EXPECT_EQ(tasks[1]->folderSeen, out.path());
    // The names it must avoid are the other items' outputs, not its own.
    EXPECT_EQ(tasks[1]->namesSeen, (std::vector<std::string>{out.file("clip1.mkv"), out.file("clip3.mkv")}));
    EXPECT_EQ(changed, std::vector<std::string>{out.file("clip2(1).mkv")});
    // The file that took the name is left as it was.
    EXPECT_EQ(ReadWholeFile(out.file("clip2.mkv")), "a download");

    // The encoder gives another name at the end; the hook reports it when the end is handled.
    tasks[1]->SetOutputPath(out.file("clip2(2).mkv"));
    End(1, true);
    EXPECT_EQ(changed, (std::vector<std::string>{out.file("clip2(1).mkv"), out.file("clip2(2).mkv")}));
    End(2, true);
    // Item 3 kept its name, so the hook is not called again.
    EXPECT_EQ(changed.size(), 2u);
}

TEST_F(ProgressDlgTest, LaterStartFailuresAreErrorsAndTheQueueGoesOn)
{
    MakeTasks(4);
    // This one fails at its later start: no message is shown, and the queue goes on to item 3.
    tasks[1]->startAnswers = {false};
    Open();
    End(0, true);
    EXPECT_EQ(State(1), QStringLiteral("Error!"));
    EXPECT_EQ(State(2), QStringLiteral("Running"));
    EXPECT_TRUE(messages.requests.empty());

    // When every item left fails to start, the queue ends instead of waiting for ever.
    tasks[3]->startAnswers = {false};
    End(2, true);
    EXPECT_EQ(State(3), QStringLiteral("Error!"));
    EXPECT_EQ(messages.texts(), QStringList{ClosingText({QStringLiteral("clip2.mp4: ") + kNoReason,
                                                         QStringLiteral("clip4.mp4: ") + kNoReason})});
    EXPECT_EQ(Text(IDC_START_PAUSE), QStringLiteral("Finish"));
}

TEST_F(ProgressDlgTest, AnUncheckedRowIsConvertedInTurnButStopLeavesItRunning)
{
    Open(3);
    List()->SetCheck(1, false);
    End(0, true);
    // An unchecked row is still converted when its turn comes.
    EXPECT_EQ(tasks[1]->GetState(), kTaskRunning);

    // The hidden Stop command: the unchecked row's item goes on, and its end no longer starts the
    // next item; it counts as stopped.
    Click(IDC_PROGRESS_STOP);
    EXPECT_EQ(tasks[1]->keys, "");
    End(1, false);
    EXPECT_EQ(State(1), QStringLiteral("Stoped"));
    EXPECT_EQ(tasks[2]->starts, 0);
    // The closing message has no line for the stopped item, and the button goes back to Start.
    EXPECT_EQ(messages.texts(), QStringList{kAllFinished});
    EXPECT_EQ(Text(IDC_START_PAUSE), QStringLiteral("Start"));
}

TEST_F(ProgressDlgTest, ElapsedAndLeftTimesFollowTheClock)
{
    Open(2);
    // Rows show 90 % and 0 %, so the average is 45.
    tasks[0]->Report(0.905f);
    Drain();
    // Average (90 + 0) / 2 = 45 after 90 s: 90 / 45 * 55 = 110 s left.
    clock.Advance(90000 + 999);
    dialog->OnTimer(TIMER_ELAPSED_TIME);
    EXPECT_EQ(Text(IDC_ELAPSED_TIME), QStringLiteral("00:01:30"));
    EXPECT_EQ(Text(IDC_LEFT_TIME), QStringLiteral("00:01:50"));

    // Progress above 100 % never gives a negative time.
    tasks[0]->Report(2.5f);
    Drain();
    EXPECT_EQ(Cell(0, 2), QStringLiteral("250 %"));
    dialog->OnTimer(TIMER_ELAPSED_TIME);
    EXPECT_EQ(Text(IDC_LEFT_TIME), QStringLiteral("00:00:00"));

    // Paused time counts as elapsed.
    Click(IDC_START_PAUSE);
    clock.Advance(3600000);
    Click(IDC_START_PAUSE);
    dialog->OnTimer(TIMER_ELAPSED_TIME);
    EXPECT_EQ(Text(IDC_ELAPSED_TIME), QStringLiteral("01:01:30"));
}

TEST_F(ProgressDlgTest, ElapsedTimeSurvivesTheTickCountWrapping)
{
    // The tick is 999 ms below the 32-bit maximum, so the 61000 ms advance wraps it; an unsigned
    // difference still gives 61000 ms, 00:01:01.
    clock.now = 0xFFFFFFFFu - 999;
    Open(1);
    clock.Advance(61000);
    dialog->OnTimer(TIMER_ELAPSED_TIME);
    EXPECT_EQ(Text(IDC_ELAPSED_TIME), QStringLiteral("00:01:01"));
    // With nothing done yet the time left keeps its text.
    EXPECT_EQ(Text(IDC_LEFT_TIME), QStringLiteral("00:00:00"));
}

TEST_F(ProgressDlgTest, TimeLeftTexts)
{
    // Whole seconds elapsed, divided by the average and multiplied by (100 − average): 90999 ms is
    // 90 s and 90 / 45 × 55 = 110; under a second gives 0; 4294967295 ms is 4294967 s × 99 / 1 =
    // 425201733.
    const struct {
        uint32_t elapsed;
        float average;
        int64_t left;
    } cases[] = {
        {90000, 45.0f, 110},
        {90999, 45.0f, 110},
        {10000, 100.0f, 0},
        {10000, 150.0f, 0},
        {10000, 0.0f, 0},
        {999, 50.0f, 0},
        {4294967295u, 1.0f, 425201733},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TimeLeftSeconds(c.elapsed, c.average), c.left) << c.elapsed << " " << c.average;
    // Only 45 and 100 count, 145 in all: the empty, "7%" and " 3 %" cells count as zero yet still
    // count among the five.
    EXPECT_FLOAT_EQ(AverageProgress({QStringLiteral("45 %"), QStringLiteral("100 %"), QString(), QStringLiteral("7%"),
                                     QStringLiteral(" 3 %")}),
                    145.0f / 5);
    // Truncation: 0.999 gives 99 and -0.015 (−1.5) gives -1; 1e30 stops at the int maximum.
    EXPECT_EQ(ProgressCellText(0.999f), QStringLiteral("99 %"));
    EXPECT_EQ(ProgressCellText(1.0f), QStringLiteral("100 %"));
    EXPECT_EQ(ProgressCellText(-0.015f), QStringLiteral("-1 %"));
    EXPECT_EQ(ProgressCellText(1e30f), QStringLiteral("2147483647 %"));
}

TEST_F(ProgressDlgTest, GeneratedSizeTexts)
{
    const struct {
        int64_t kib;
        const char* text;
    } cases[] = {
        {0, "0 KB"}, {999, "999 KB"}, {1000, "1000 KB"}, {1001, "0.98 MB"}, {4194304, "4096.00 MB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GeneratedSizeText(c.kib), QString::fromUtf8(c.text)) << c.kib;
}

TEST_F(ProgressDlgTest, GeneratedSizeSumsTheOutputFilesBeyondFourGiB)
{
    namespace fs = std::filesystem;
    Open(3);
    const auto sized = [](const std::string& path, std::uintmax_t bytes) {
        std::ofstream(path, std::ios::binary).put('x');
        fs::resize_file(path, bytes);
    };
    // A file of 1000 KiB and 1023 bytes counts whole KiB only.
    sized(tasks[0]->GetOutputPath(), 1000 * 1024 + 1023);
    dialog->OnTimer(TIMER_OUTPUT_SIZE);
    EXPECT_EQ(Text(IDC_GENERATED_SIZE), QStringLiteral("1000 KB"));
    // Each file is rounded down and then summed: 1000 + 1 = 1001 KiB gives 0.98 MB.
    sized(tasks[1]->GetOutputPath(), 1024);
    dialog->OnTimer(TIMER_OUTPUT_SIZE);
    EXPECT_EQ(Text(IDC_GENERATED_SIZE), QStringLiteral("0.98 MB"));

    // Sparse: 5 GiB of output reads as such, not wrapped at 32 bits.
    sized(tasks[2]->GetOutputPath(), std::uintmax_t{5} << 30);
    dialog->OnTimer(TIMER_OUTPUT_SIZE);
    EXPECT_EQ(Text(IDC_GENERATED_SIZE), QStringLiteral("5120.98 MB"));

    // A missing output counts nothing.
    fs::remove(tasks[2]->GetOutputPath());
    dialog->OnTimer(TIMER_OUTPUT_SIZE);
    EXPECT_EQ(Text(IDC_GENERATED_SIZE), QStringLiteral("0.98 MB"));
}

TEST_F(ProgressDlgTest, TheEndedQueueShowsNoTimeLeftAndTheFinalSize)
{
    namespace fs = std::filesystem;
    Open(2);
    tasks[0]->Report(0.2f);
    Drain();
    clock.Advance(60000);
    dialog->OnTimer(TIMER_ELAPSED_TIME);
    dialog->OnTimer(TIMER_OUTPUT_SIZE);
    ASSERT_NE(Text(IDC_LEFT_TIME), QStringLiteral("00:00:00"));
    ASSERT_EQ(Text(IDC_GENERATED_SIZE), QStringLiteral("0 KB"));

    // The outputs are written after the last reading; the second item fails half-way, so the
    // average never reaches 100.
    const auto sized = [](const std::string& path, std::uintmax_t bytes) {
        std::ofstream(path, std::ios::binary).put('x');
        fs::resize_file(path, bytes);
    };
    sized(tasks[0]->GetOutputPath(), 1536 * 1024);
    sized(tasks[1]->GetOutputPath(), 512 * 1024);
    QString leftWhileBoxUp;
    QString sizeWhileBoxUp;
    // Runs while the closing box is up, so it shows which texts were already final when the
    // message appeared.
    messages.onShow = [&](const MessageBoxRequest&) {
        leftWhileBoxUp = Text(IDC_LEFT_TIME);
        sizeWhileBoxUp = Text(IDC_GENERATED_SIZE);
    };
    End(0, true);
    tasks[1]->Report(0.5f);
    End(1, false);
    ASSERT_EQ(messages.texts(), QStringList{ClosingText({QStringLiteral("clip2.mp4: ") + kNoReason})});
    EXPECT_EQ(leftWhileBoxUp, QStringLiteral("00:00:00"));
    // 1536 + 512 = 2048 KiB gives 2.00 MB, and time left is zero although the average never
    // reached 100.
    EXPECT_EQ(sizeWhileBoxUp, QStringLiteral("2.00 MB"));
    EXPECT_EQ(Text(IDC_LEFT_TIME), QStringLiteral("00:00:00"));
    EXPECT_EQ(Text(IDC_GENERATED_SIZE), QStringLiteral("2.00 MB"));
}

TEST_F(ProgressDlgTest, TheRunningRowIsScrolledIntoView)
{
    // Thirty rows, so the list must scroll.
    Open(30);
    CProgressListCtrlEx* list = List();
    const auto shown = [&](int row) {
        const QRect cell = list->visualItemRect(list->item(row, 1));
        return list->viewport()->rect().contains(cell);
    };
    ASSERT_TRUE(shown(0));
    ASSERT_FALSE(shown(20)) << "the list shows every row: the test needs more";
    for (int index = 0; index < 25; ++index) {
        // The user looks elsewhere in the meantime.
        list->verticalScrollBar()->setValue(index % 2 ? 0 : list->verticalScrollBar()->maximum());
        End(index, true);
        ASSERT_EQ(State(index + 1), QStringLiteral("Running"));
        EXPECT_TRUE(shown(index + 1)) << "row " << index + 1;
    }
}

TEST_F(ProgressDlgTest, GeneratedSizeReadsTheFileBeingWritten)
{
    Open(2);
    // writingPath is the file the encoder is writing now, and its 3 KiB is used rather than the 50
    // KiB under the final output name.
    tasks[0]->writingPath = out.write(".clip1.part7.mkv", std::string(3 * 1024, 'x'));
    out.write("clip1.mkv", std::string(50 * 1024, 'x'));
    dialog->OnTimer(TIMER_OUTPUT_SIZE);
    EXPECT_EQ(Text(IDC_GENERATED_SIZE), QStringLiteral("3 KB"));
}

TEST_F(ProgressDlgTest, EstimatedSizeNeverSumsBelowZero)
{
    MakeTasks(3);
    tasks[0]->estimate = 2.0;
    // The running total is held at zero: 2, then 2 − 5 gives 0, then 1.25.
    tasks[1]->estimate = -5.0;
    tasks[2]->estimate = 1.25;
    Open();
    EXPECT_EQ(Text(IDC_ESTIMATED_SIZE), QStringLiteral("1.25 MB"));
}

TEST_F(ProgressDlgTest, ARunOfFinishedItemsConvertsThemAllAgain)
{
    MakeTasks(3);
    // Items already finished, failed or stopped are reset when the dialog opens: the first runs
    // again and the others wait.
    tasks[0]->SetState(kTaskFinished);
    tasks[1]->SetState(kTaskError);
    tasks[2]->SetState(kTaskStopped);
    Open();
    EXPECT_EQ(tasks[0]->GetState(), kTaskRunning);
    EXPECT_EQ(tasks[1]->GetState(), kTaskWaiting);
    EXPECT_EQ(tasks[2]->GetState(), kTaskWaiting);
    End(0, true);
    End(1, true);
    End(2, true);
    for (const auto& task : tasks)
        EXPECT_EQ(task->starts, 1);
    EXPECT_EQ(messages.texts(), QStringList{kAllFinished});
}

TEST_F(ProgressDlgTest, WorkQueuedBeforeTheEndIsDropped)
{
    Open(2);
    // The first item ends while the question is up; its end is still queued when the dialog ends.
    tasks[0]->End(true);
    messages.answers = {MessageAnswer::Yes};
    Click(IDC_PROGRESS_CANCEL);
    Drain();
    EXPECT_EQ(tasks[1]->starts, 0);
    EXPECT_EQ(messages.texts(), QStringList{kCancelQuestion});
    // The dropped end never set the cell to 100 %.
    EXPECT_EQ(Cell(0, 2), QStringLiteral("0 %"));
}

TEST_F(ProgressDlgTest, AReaderThreadReportingThroughTheEndNeverReachesTheGoneDialog)
{
    Open(2);
    std::atomic<bool> stop{false};
    std::atomic<int> delivered{0};
    std::thread reader([&] { tasks[0]->ReportUntil(stop, delivered); });
    // Waits for a hundred deliveries, so the thread is surely reporting when Cancel comes.
    while (delivered < 100)
        std::this_thread::yield();
    messages.answers = {MessageAnswer::Yes};
    List()->SetCheck(0, false);  // left running by the Cancel, still reporting
    Click(IDC_PROGRESS_CANCEL);
    // Cancel clears the callback at once, before the dialog is destroyed.
    EXPECT_EQ(tasks[0]->callback(), nullptr);
    const int afterEnd = delivered;
    dialog.reset();
    Drain();
    stop = true;
    reader.join();
    // The count has not moved since Cancel: no report was delivered after the callback was
    // cleared, nor after the dialog was destroyed and events drained.
    EXPECT_EQ(delivered, afterEnd);
}

TEST_F(ProgressDlgTest, MissingSkinPicturesAreReported)
{
    const struct {
        const char* file;
        // Each missing picture is reported at its own step: the background at resource loading,
        // the Cancel button and the list header at control setup.
        SkinFailure failure;
    } cases[] = {
        {"images/Progress_background.bmp", SkinFailure::LoadResources},
        {"images/button_cancel.png", SkinFailure::InitControls},
        {"images/list_hearder.bmp", SkinFailure::InitControls},
    };
    for (const auto& c : cases) {
        // A program folder of its own with that one picture removed, for this case only.
        TestProgramFolder own;
        own.Remove(c.file);
        failures.failures.clear();
        Reset();
        Open(1);
        EXPECT_EQ(failures.failures, std::vector<SkinFailure>{c.failure}) << c.file;
        // Resetting again destroys the dialog before this case's folder goes at the end of the
        // iteration.
        Reset();
    }
}

}  // namespace
