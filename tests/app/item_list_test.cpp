// The main window's item list with the real engine and generated clips: adding files through the
// Add dialog and by dropping them, the rows' texts, refusals, removing and clearing with the player
// panel never holding a deleted row's task, the list's context menu, and the window's task callback.

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QMenu>
#include <cstring>
#include <filesystem>
#include <memory>
#include <thread>

#include "app/app_ids.h"
#include "app/app_menus.h"
#include "app/item_columns.h"
#include "app/item_texts.h"
#include "app/load_dialog.h"
#include "app/main_window.h"
#include "app/media_file_filters.h"
#include "app/player_panel_interface.h"
#include "app/progress_texts.h"
#include "common/duration_text.h"
#include "common/product_info.h"
#include "controls/alpha_button.h"
#include "controls/control_id.h"
#include "controls/list_ctrl_tooltip.h"
#include "tests/app/item_list_fixture.h"
#include "tests/app/main_window_driver.h"
#include "tests/app/qt_printers.h"
#include "tests/app/test_program_folder.h"
#include "tests/support/fake_encoder_folder.h"
#include "tests/support/fifo_guard.h"
#include "tests/support/media_fixtures.h"
#include "tests/support/ui_recorders.h"

namespace {

using ItemListTest = ItemListFixture;

// Compared exactly by every refusal below, including the space before the line break.
const QString kCannotAdd = QStringLiteral(
    "The video can not be played, as the info for video playing can not be found. This might be damaged, \n"
    "so it can not be added.");

// A player panel that checks, at every call the window makes, that the task it holds is still a
// row's, and records what it was asked.
class CheckingPlayerPanel : public PlayerPanelStandIn {
public:
    // The list is not owned; it is only searched for the held task.
    explicit CheckingPlayerPanel(CListCtrlEx* list) : list_(list) {}

    // The base records the task first, so the check runs against the new one.
    void SetSource(const std::string& sourcePath, IVideoTask* task) override
    {
        PlayerPanelStandIn::SetSource(sourcePath, task);
        CheckTask("SetSource");
    }
    void UpdateControls() override { CheckTask("UpdateControls"); }
    void Play() override
    {
        CheckTask("Play");
        ++plays;
    }
    void Stop() override
    {
        CheckTask("Stop");
        ++stops;
    }
    void EnablePlay(bool enable) override
    {
        CheckTask("EnablePlay");
        playEnabled = enable;
    }

    int plays = 0;
    int stops = 0;
    bool playEnabled = true;

private:
    // A null task passes; otherwise FindItemByData must return a row index of 0 or more, and a
    // task whose row is gone fails with the name of the call.
    void CheckTask(const char* call) const
    {
        if (task()) {
            EXPECT_GE(list_->FindItemByData(task()), 0) << call << " with the task of a deleted row";
        }
    }

    CListCtrlEx* list_;
};

TEST_F(ItemListTest, AddedClipFillsACheckedRowAndEnablesGoAndClear)
{
    // An empty list stays hidden; the first added row shows it.
    EXPECT_FALSE(list->isVisible());
    AddByDialog(videoClip);

    ASSERT_EQ(files.requests.size(), 1u);
    // The Add dialog offers the media filters and a single file.
    EXPECT_EQ(files.requests[0].filters, MediaFileFilters());
    EXPECT_FALSE(files.requests[0].multiple);
    EXPECT_TRUE(messages.requests.empty()) << messages.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(failures.failures.empty());

    ASSERT_EQ(list->GetItemCount(), 1);
    IVideoTask* task = RowTask(*list, 0);
    ASSERT_NE(task, nullptr);
    const FormatItem& current = window->catalogue().FindCurrentFormat();
    ASSERT_NE(current.id, 0);
    EXPECT_EQ(task->GetFormatName(), current.name);
    EXPECT_EQ(list->GetItemText(0, kItemNameColumn), QString::fromStdString(videoClip));
    EXPECT_EQ(list->GetItemText(0, kItemDurationColumn), QStringLiteral("00:00:02"));
    // The first output for a name has no number.
    EXPECT_EQ(list->GetItemText(0, kItemOutputFileColumn), QString::fromStdString(Output("video." + CurrentExt())));
    EXPECT_EQ(list->GetItemText(0, kItemOutputFormatColumn), QString::fromStdString(current.name));
    EXPECT_EQ(list->GetItemText(0, kItemSizeColumn),
              QString::fromStdString(ItemEstimatedSizeText(task->EstimateOutputSize())));
    // A positive estimate, so the size text checked above is not simply the zero case.
    EXPECT_GT(task->EstimateOutputSize(), 0);
    EXPECT_FALSE(list->item(0, 0)->icon().isNull());

    // Checked but not selected: Go and Clear wait for nothing, Remove and Setting for a selection.
    EXPECT_TRUE(list->GetCheck(0));
    // Adding checks the row but selects nothing.
    EXPECT_TRUE(list->GetSelectedRows().isEmpty());
    EXPECT_TRUE(list->isVisible());
    EXPECT_TRUE(Enabled(IDC_GO));
    EXPECT_TRUE(Enabled(IDC_CLEAR));
    EXPECT_FALSE(Enabled(IDC_REMOVE));
    EXPECT_FALSE(Enabled(IDC_SETTING));

    // The loading window named the file and is hidden again.
    ASSERT_NE(window->loadWindow(), nullptr);
    EXPECT_EQ(window->loadWindow()->text(), QStringLiteral("Load File: video.avi"));
    EXPECT_FALSE(window->loadWindow()->isVisible());
    // Centred over the main window, at its own size.
    const QRect main = window->frameGeometry();
    const QRect loading = window->loadWindow()->geometry();
    EXPECT_EQ(loading.size(), QSize(380, 59));
    // For a main frame of 800x600 at (100,100), the loading window sits at (100+210, 100+270) =
    // (310,370).
    EXPECT_EQ(loading.topLeft(), main.topLeft() + QPoint((main.width() - 380) / 2, (main.height() - 59) / 2));

    // Unchecking the only row leaves nothing to convert.
    list->SetCheck(0, false);
    // Go follows the checked rows, not the count of rows.
    EXPECT_FALSE(Enabled(IDC_GO));
}

TEST_F(ItemListTest, SameFileTwiceGetsANumberedOutputAndCancelAddsNothing)
{
    AddByDialog(videoClip);
    AddByDialog(videoClip);
    // No answer is queued, so the dialog returns nothing and the list keeps its two rows.
    window->OnCommand(ID_FILES_ADD);  // cancelled
    ASSERT_EQ(list->GetItemCount(), 2);
    // The second row with the same source gets "(1)" before the extension.
    EXPECT_EQ(ColumnTexts(*list, kItemOutputFileColumn),
              (QStringList{QString::fromStdString(Output("video." + CurrentExt())),
                           QString::fromStdString(Output("video(1)." + CurrentExt()))}));
    // Each row owns its own task, even for the same source.
    EXPECT_NE(RowTask(*list, 0), RowTask(*list, 1));
    EXPECT_TRUE(messages.requests.empty());
}

TEST_F(ItemListTest, FileWithNothingToDecodeIsRefusedWithTheMessage)
{
    // A file with nothing decodable and a path that does not exist meet the same warning.
    for (const std::string& path : {junkAvi, clips->file("missing.avi")}) {
        SCOPED_TRACE(path);
        // Cleared per path, so the single request counted belongs to this path.
        messages.requests.clear();
        AddByDialog(path);
        EXPECT_EQ(list->GetItemCount(), 0);
        ASSERT_EQ(messages.requests.size(), 1u);
        EXPECT_EQ(messages.requests[0].text, kCannotAdd);
        EXPECT_EQ(messages.requests[0].icon, MessageIcon::Warning);
        EXPECT_EQ(messages.requests[0].buttons, MessageButtons::Ok);
        EXPECT_EQ(messages.requests[0].caption, QCoreApplication::applicationName());
        // The list stays hidden and the loading window is hidden again even though the add failed.
        EXPECT_FALSE(list->isVisible());
        EXPECT_FALSE(window->loadWindow()->isVisible());
    }
}

TEST_F(ItemListTest, DropRules)
{
    // The folder's name has a dot, like a clip's.
    const std::string dottedFolder = clips->file("holiday.clips");
    std::filesystem::create_directories(dottedFolder);
    // Real clip content under a name without a dot.
    const std::string noDot = dottedFolder + "/clip";
    std::filesystem::copy_file(videoClip, noDot, std::filesystem::copy_options::overwrite_existing);
    const QString video = QString::fromStdString(videoClip);
    const QString tone = QString::fromStdString(toneClip);
    const QString junk = QString::fromStdString(junkAvi);

    struct Case {
        const char* what;
        QStringList dropped;
        QStringList added;  // sources of the rows afterwards
        int messages;
    };
    // A folder or a dotless name refuses the whole drop before any row is made, while an
    // undecodable file stops the drop after the rows already added.
    const Case cases[] = {
        {"two files", {video, tone}, {video, tone}, 0},
        {"two files and a folder", {video, tone, QString::fromStdString(dottedFolder)}, {}, 1},
        {"a file whose name has no dot", {video, QString::fromStdString(noDot)}, {}, 1},
        {"good, bad, good", {video, junk, tone}, {video}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh window per case, so rows left by an earlier case do not count.
        OpenWindow();
        messages.requests.clear();
        DropFiles(*window, c.dropped);
        EXPECT_EQ(ColumnTexts(*list, kItemNameColumn), c.added);
        EXPECT_EQ(messages.requests.size(), static_cast<size_t>(c.messages));
        for (const MessageBoxRequest& request : messages.requests)
            EXPECT_EQ(request.text, kCannotAdd);
        // A drop refused before any probe may leave no loading window at all.
        if (window->loadWindow()) {
            EXPECT_FALSE(window->loadWindow()->isVisible());
        }
    }
}

TEST_F(ItemListTest, WhatIsNoRegularFileIsRefusedWithoutWaiting)
{
    // A FIFO named like a clip would hold the window's thread in its open until a writer came.
    TempDir special;
    const std::string fifo = special.file("stream.mp4");
    // A FIFO named like a clip, readable and writable only by its owner.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string socketPath = special.file("live.mp4");
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path and its terminating NUL must fit in sun_path, hence strictly less than its size.
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, socketPath.c_str());
    // bind creates the socket file at the path.
    ASSERT_EQ(bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    // A name that looks like a clip but leads to a character device.
    std::filesystem::create_symlink("/dev/null", special.file("null.mp4"));
    std::filesystem::create_directory(special.file("holiday.mp4"));

    struct Case {
        const char* what;
        std::string path;
        bool dropped;  // else chosen in the Add dialog
    };
    const Case cases[] = {
        {"FIFO chosen", fifo, false},
        {"FIFO dropped", fifo, true},
        {"socket chosen", socketPath, false},
        {"socket dropped", socketPath, true},
        {"/dev/null chosen", "/dev/null", false},
        {"/dev/zero chosen", "/dev/zero", false},
        {"link to /dev/null dropped", special.file("null.mp4"), true},
        {"folder chosen", special.file("holiday.mp4"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages.requests.clear();
        // A guard for each case; opened() must stay false whether or not the case uses the FIFO.
        FifoGuard guard(fifo);
        if (c.dropped)
            DropFiles(*window, {QString::fromStdString(c.path)});
        else
            AddByDialog(c.path);
        // The FIFO was never opened, so no case blocked waiting for a writer.
        EXPECT_FALSE(guard.opened());
        EXPECT_EQ(list->GetItemCount(), 0);
        ASSERT_EQ(messages.requests.size(), 1u);
        EXPECT_EQ(messages.requests[0].text, kCannotAdd);
        EXPECT_EQ(messages.requests[0].icon, MessageIcon::Warning);
        // The loading window may never have been created when nothing was probed.
        if (window->loadWindow()) {
            EXPECT_FALSE(window->loadWindow()->isVisible());
        }
    }
    // The listening socket is closed here; its file stays in the TempDir.
    close(listener);
}

// A double quote in a name is fine; a name that no conversion script can carry is refused at once,
// with its own message naming the file, before anything is probed or a row made.
TEST_F(ItemListTest, NamesTheScriptCannotCarryAreRefusedWhenAdded)
{
    // One double quote in a name is accepted.
    const std::string quoted = clips->file("Tom \"Live\".avi");
    std::filesystem::copy_file(videoClip, quoted, std::filesystem::copy_options::overwrite_existing);
    // Three quotes in a row, a line feed and a carriage return are each refused.
    const std::string refused[] = {clips->file("three \"\"\" quotes.avi"), clips->file("line\nbreak.avi"),
                                   clips->file("carriage\rreturn.avi")};
    for (const std::string& path : refused)
        std::filesystem::copy_file(videoClip, path, std::filesystem::copy_options::overwrite_existing);
    // The message ends with a line break, and the full path of the file is appended after it.
    const QString message = QStringLiteral(
        "The file can not be added, as its name or folder holds a line break or three double quotes in a row "
        "(\"\"\"), which the conversion can not handle. Please rename it and add it again:\n");

    for (const std::string& path : refused) {
        SCOPED_TRACE(path);
        // A fresh window per path, so a missing loading window shows this path was never probed.
        OpenWindow();
        messages.requests.clear();
        AddByDialog(path);
        EXPECT_EQ(list->GetItemCount(), 0);
        ASSERT_EQ(messages.requests.size(), 1u);
        EXPECT_EQ(messages.requests[0].text, message + QString::fromStdString(path));
        EXPECT_EQ(messages.requests[0].icon, MessageIcon::Warning);
        EXPECT_EQ(messages.requests[0].buttons, MessageButtons::Ok);
        // A fresh window has no loading window until a file is probed, so null shows the refusal
        // came first.
        EXPECT_EQ(window->loadWindow(), nullptr) << "the file was probed";
    }

    messages.requests.clear();
    AddByDialog(quoted);
    EXPECT_TRUE(messages.requests.empty()) << messages.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(ColumnTexts(*list, kItemNameColumn), QStringList{QString::fromStdString(quoted)});
    ASSERT_NE(RowTask(*list, 0), nullptr);
    // The quote is kept in the output file's name.
    EXPECT_EQ(RowTask(*list, 0)->GetOutputPath(), Output("Tom \"Live\"." + CurrentExt()));

    // A drop stops at the refused file, as at any file it cannot add.
    OpenWindow();
    messages.requests.clear();
    // Quoted, refused, tone: the quoted file is added and the drop stops at the refused one, so
    // tone never gets a row.
    DropFiles(*window,
              {QString::fromStdString(quoted), QString::fromStdString(refused[0]), QString::fromStdString(toneClip)});
    EXPECT_EQ(ColumnTexts(*list, kItemNameColumn), QStringList{QString::fromStdString(quoted)});
    ASSERT_EQ(messages.requests.size(), 1u);
    EXPECT_EQ(messages.requests[0].text, message + QString::fromStdString(refused[0]));
    // The quoted file was probed, so a loading window exists and must be hidden again.
    EXPECT_FALSE(window->loadWindow()->isVisible());
}

TEST(ItemTexts, SizeAndProgress)
{
    // Under 1 MB the text is whole kilobytes, truncated: 0.9999 gives 999, not 1000. From 1 MB it
    // is two decimals in eight columns, so 1000.0 overflows to "1000.00MB"; above 1000 it divides
    // by 1000, so 1000.5 gives 1.0005, shown as "  1.00GB".
    const std::pair<double, const char*> sizes[] = {
        {0.5, "500KB"},       {0.0, "0KB"},          {0.9999, "999KB"},
        {1.0, "  1.00MB"},    {12.3456, " 12.35MB"}, {1000.0, "1000.00MB"},
        {1000.5, "  1.00GB"}, {1500.0, "  1.50GB"},  {123456.0, "123.46GB"},
    };
    for (const auto& [megabytes, text] : sizes)
        EXPECT_EQ(ItemEstimatedSizeText(megabytes), text) << megabytes;
    // The fraction times 100 with two decimals in seven columns: 0.425 gives 42.50, then the
    // percent sign.
    EXPECT_EQ(ProgressTitle(0.425f), " 42.50%");
    EXPECT_EQ(ProgressTitle(0.0f), "  0.00%");
    EXPECT_EQ(ProgressTitle(1.0f), "100.00%");
}

// The list and the progress dialog write the same estimate each in its own form; one file sees both.
TEST(ItemTexts, TheListAndTheProgressDialogWriteAnEstimateInTheirOwnForms)
{
    const struct {
        double megabytes;
        const char* item;
        const char* progress;
    } cases[] = {
        {0.5, "500KB", "0.50 MB"},
        {12.3456, " 12.35MB", "12.35 MB"},
        {1500.0, "  1.50GB", "1500.00 MB"},
    };
    // The progress form keeps megabytes with a space and never switches unit: 1500 gives "1500.00
    // MB", where the list shows "  1.50GB".
    for (const auto& c : cases) {
        EXPECT_EQ(ItemEstimatedSizeText(c.megabytes), c.item) << c.megabytes;
        EXPECT_EQ(ProgressEstimatedSizeText(c.megabytes), QString::fromUtf8(c.progress)) << c.megabytes;
    }
}

TEST_F(ItemListTest, SelectionFeedsThePlayerPanelAndRemoveAndClearNeverLeaveItADeletedTask)
{
    // The panel lives on this test's stack and ends before the fixture's window does.
    CheckingPlayerPanel player(list);
    window->SetPlayerPanel(&player);
    for (const std::string& clip : {videoClip, toneClip, videoClip})
        AddByDialog(clip);
    ASSERT_EQ(list->GetItemCount(), 3);

    SelectRows(*list, {1});
    EXPECT_EQ(player.task(), RowTask(*list, 1));
    EXPECT_EQ(player.sourcePath(), toneClip);
    EXPECT_TRUE(Enabled(IDC_REMOVE));
    EXPECT_TRUE(Enabled(IDC_SETTING));
    // A multiple selection takes the task and source away from the panel, and Setting needs a
    // single row.
    SelectRows(*list, {0, 1});
    EXPECT_EQ(player.task(), nullptr);
    EXPECT_EQ(player.sourcePath(), "");
    EXPECT_FALSE(Enabled(IDC_SETTING));

    // A double click plays only a single selection.
    emit list->doubleClicked(list->model()->index(0, 1));
    EXPECT_EQ(player.plays, 0);
    SelectRows(*list, {2});
    emit list->doubleClicked(list->model()->index(2, 1));
    EXPECT_EQ(player.plays, 1);
    EXPECT_EQ(player.task(), RowTask(*list, 2));

    // Removing the row the panel shows stops the panel and disables its Play button.
    IVideoTask* kept = RowTask(*list, 0);
    // Row 2 is selected and is the one the panel shows.
    Control<CAlphaButton>(IDC_REMOVE)->click();
    EXPECT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(player.task(), nullptr);
    EXPECT_EQ(player.stops, 1);
    EXPECT_FALSE(player.playEnabled);
    EXPECT_FALSE(Enabled(IDC_REMOVE));

    // Two selected rows go at once; the others stay in order.
    AddByDialog(toneClip);
    ASSERT_EQ(list->GetItemCount(), 3);
    // A multiple selection, so the panel holds no task while these rows go.
    SelectRows(*list, {1, 2});
    window->OnCommand(ID_LIST_REMOVE);
    ASSERT_EQ(list->GetItemCount(), 1);
    EXPECT_EQ(RowTask(*list, 0), kept);

    SelectRows(*list, {0});
    EXPECT_EQ(player.task(), kept);
    // Set back to true so the check after Clear shows that Clear disabled Play itself.
    player.playEnabled = true;
    window->OnCommand(ID_EDIT_CLEAR);
    EXPECT_EQ(list->GetItemCount(), 0);
    EXPECT_EQ(player.task(), nullptr);
    EXPECT_EQ(player.stops, 3);
    EXPECT_FALSE(player.playEnabled);
    EXPECT_FALSE(list->isVisible());
    EXPECT_FALSE(Enabled(IDC_CLEAR));
    EXPECT_FALSE(Enabled(IDC_GO));
    // Detached before the panel on the stack is destroyed.
    window->SetPlayerPanel(nullptr);
}

TEST_F(ItemListTest, ContextMenuRules)
{
    for (const std::string& clip : {videoClip, toneClip})
        AddByDialog(clip);
    struct Case {
        QList<int> selected;
        bool remove, customize, setting;
    };
    // Customize needs exactly one selected row with video; row 1 is the tone clip. Clear is
    // enabled even with nothing selected.
    const Case cases[] = {
        {{}, false, false, false},
        {{0}, true, true, true},
        {{1}, true, false, true},  // audio only: nothing to edit
        {{0, 1}, true, false, true},
    };
    for (const Case& c : cases) {
        SelectRows(*list, c.selected);
        // The menu is built for the current selection, and the test owns it.
        const std::unique_ptr<QMenu> menu = window->PrepareMenu(IDR_MENU_LIST);
        SCOPED_TRACE(c.selected.size());
        EXPECT_EQ(FindMenuAction(*menu, ID_LIST_REMOVE)->isEnabled(), c.remove);
        EXPECT_TRUE(FindMenuAction(*menu, ID_LIST_CLEAR)->isEnabled());
        EXPECT_EQ(FindMenuAction(*menu, ID_LIST_CUSTOMIZE)->isEnabled(), c.customize);
        EXPECT_EQ(FindMenuAction(*menu, ID_LIST_SETTING)->isEnabled(), c.setting);
    }
    // Clear All from the list's menu.
    window->OnCommand(ID_LIST_CLEAR);
    EXPECT_EQ(list->GetItemCount(), 0);
}

TEST_F(ItemListTest, ProgressFromAnotherThreadSetsTheTitleOnTheWindowsThread)
{
    // OnProgress runs on another thread, which has already ended by the time the title is checked.
    std::thread reader([this] { window->OnProgress(nullptr, 0.425f); });
    reader.join();
    // Not changed yet: the update waits for the window's thread.
    EXPECT_EQ(window->windowTitle(), QString::fromUtf8(kProductName));
    QCoreApplication::processEvents();
    // Processing events applies it: 0.425 gives " 42.50%".
    EXPECT_EQ(window->windowTitle(), QStringLiteral(" 42.50%"));
}

TEST_F(ItemListTest, RemovingARunningItemStopsItsEncoderAndItsProgressStops)
{
    AddByDialog(toneClip);
    ASSERT_EQ(list->GetItemCount(), 1);
    IVideoTask* task = RowTask(*list, 0);
    FakeEncoderFolder encoder("encode 1000 0.001 10\n");
    ASSERT_TRUE(task->Start());
    // The window is the task's callback: the encoder's progress reaches the title.
    ASSERT_TRUE(WaitUntil([&] {
        QCoreApplication::processEvents();
        return window->windowTitle().endsWith(QLatin1Char('%'));
    }));
    const int pid = encoder.Pid();
    ASSERT_TRUE(ProcessAlive(pid));

    SelectRows(*list, {0});
    Control<CAlphaButton>(IDC_REMOVE)->click();
    EXPECT_EQ(list->GetItemCount(), 0);
    EXPECT_FALSE(ProcessAlive(pid));
    // Removing the row sent exactly "q" to the encoder's standard input before the process ended.
    EXPECT_EQ(encoder.StdinBytes(), "q");
    // Progress already queued may still land; after that the title stays.
    QCoreApplication::processEvents();
    // Snapshot after queued progress has landed; a later change would mean progress still arrives
    // from the removed task.
    const QString title = window->windowTitle();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    QCoreApplication::processEvents();
    EXPECT_EQ(window->windowTitle(), title);
}

TEST_F(ItemListTest, StopAllTasksStopsOnlyRunningOnes)
{
    AddByDialog(toneClip);
    AddByDialog(toneClip);
    FakeEncoderFolder encoder("encode 1000 0.001 10\n");
    IVideoTask* running = RowTask(*list, 1);
    ASSERT_TRUE(running->Start());
    // Waits until the started task reports running before stopping all.
    ASSERT_TRUE(WaitUntil([&] { return running->Running(); }));
    window->OnCommand(ID_STOP_ALL_TASKS);
    EXPECT_EQ(running->GetState(), kTaskStopped);
    // Row 0 was never started and stays waiting.
    EXPECT_EQ(RowTask(*list, 0)->GetState(), kTaskWaiting);
    // The encoder stops asynchronously, so its "q" and the end of running are awaited.
    EXPECT_TRUE(WaitUntil([&] { return encoder.StdinBytes() == "q" && !running->Running(); }));
}

}  // namespace
