// Go: the checked rows' items in row order go to the progress dialog, after the player is stopped
// and every item whose output already exists has a fresh name.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <fstream>
#include <memory>

#include "app/conversion_go.h"
#include "app/conversion_queue.h"
#include "app/progress_dialog.h"
#include "controls/control_id.h"
#include "controls/list_ctrl_ex.h"
#include "tests/app/scripted_task.h"
#include "tests/app/test_program_folder.h"
#include "tests/support/skin_failure_recorder.h"
#include "tests/support/temp_dir.h"
#include "tests/support/ui_recorders.h"

namespace {

class ConversionGoTest : public ::testing::Test {
protected:
    ConversionGoTest()
    {
        list.SetCheckBoxes(true);
        list.InsertColumn(0, QStringLiteral("Name"), Qt::AlignCenter, 100);
    }
    // A row for a task (none for null), checked or not.
    void AddRow(ScriptedTask* task, bool checked)
    {
        const int row = list.InsertItem(list.GetItemCount(), QStringLiteral("row"));
        list.SetItemData(row, task);
        list.SetCheck(row, checked);
    }
    std::unique_ptr<ScriptedTask> Task(const std::string& title, bool outputExists)
    {
        auto task = std::make_unique<ScriptedTask>("/media/" + title + ".mp4", out.file(title + ".mkv"));
        if (outputExists)
            std::ofstream(task->GetOutputPath()) << "earlier result";
        return task;
    }

    TestProgramFolder folder;
    TempDir out;
    SkinFailureRecorder failures;
    MessageBoxRecorder messages;
    ScriptedModalHost host;
    CListCtrlEx list;
};

TEST_F(ConversionGoTest, ChecksRowsInOrderRenamesExistingOutputsStopsThePlayerAndRunsTheDialog)
{
    auto done = Task("done", true);
    auto unchecked = Task("unchecked", true);
    auto fresh = Task("fresh", false);
    auto also = Task("also", true);
    AddRow(done.get(), true);
    AddRow(unchecked.get(), false);
    AddRow(nullptr, true);
    AddRow(fresh.get(), true);
    AddRow(also.get(), true);
    done->freshOutputs = {out.file("done(1).mkv")};
    also->freshOutputs = {out.file("also(1).mkv")};
    done->SetState(kTaskFinished);

    std::vector<std::string> events;
    std::vector<IVideoTask*> dialogRows;
    host.drivers.push_back([&](QDialog& dialog) {
        events.push_back("dialog");
        auto* progressList = qobject_cast<CListCtrlEx*>(FindControlById(&dialog, IDC_PROGRESS_LIST));
        for (int row = 0; row < progressList->GetItemCount(); ++row)
            dialogRows.push_back(static_cast<IVideoTask*>(progressList->GetItemData(row)));
    });
    GoHooks hooks;
    hooks.stopPlayer = [&] { events.push_back("stop player"); };
    hooks.refreshRow = [&](IVideoTask* task) { events.push_back("refresh " + task->GetOutputPath()); };
    ConvertCheckedItems(list, nullptr, hooks);

    EXPECT_EQ(host.runs, std::vector<std::string>{"CProgressDlg"});
    EXPECT_EQ(dialogRows, (std::vector<IVideoTask*>{done.get(), fresh.get(), also.get()}));
    EXPECT_EQ(events, (std::vector<std::string>{"refresh " + out.file("done(1).mkv"),
                                                "refresh " + out.file("also(1).mkv"), "stop player", "dialog"}));
    // Unique against every row's output, in its own folder; a later item also against the names
    // given out before it.
    const std::vector<std::string> rows = {out.file("done.mkv"), out.file("unchecked.mkv"), out.file("fresh.mkv"),
                                           out.file("also.mkv")};
    EXPECT_EQ(done->namesSeen, rows);
    EXPECT_EQ(done->folderSeen, out.path());
    std::vector<std::string> later = rows;
    later.push_back(out.file("done(1).mkv"));
    EXPECT_EQ(also->namesSeen, later);
    EXPECT_EQ(unchecked->GetOutputPath(), out.file("unchecked.mkv"));
    EXPECT_EQ(fresh->GetOutputPath(), out.file("fresh.mkv"));
    // The earlier result is still there, and the item ran again from the start.
    EXPECT_TRUE(std::ifstream(out.file("done.mkv")).good());
    EXPECT_EQ(done->starts, 1);
    // The dialog is gone; none of the items still names it.
    for (ScriptedTask* task : {done.get(), fresh.get(), also.get()})
        EXPECT_EQ(task->callback(), nullptr);
}

TEST_F(ConversionGoTest, AnItemStillRunningKeepsItsOutput)
{
    auto running = Task("running", true);
    running->Start();
    AddRow(running.get(), true);
    EXPECT_TRUE(RenameExistingOutputs(CollectCheckedTasks(list), CollectOutputNames(list)).empty());
    EXPECT_EQ(running->GetOutputPath(), out.file("running.mkv"));
}

}  // namespace
