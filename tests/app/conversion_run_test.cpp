// Go run twice over real conversions: media-file tasks on clips generated at test time, a shipped
// format, the encoder front of the build's program folder, and the results checked with ffprobe.
// The road through the main window is in main_window_run_test.cpp.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <filesystem>
#include <memory>

#include "app/conversion_go.h"
#include "app/progress_dialog.h"
#include "controls/control_id.h"
#include "controls/list_ctrl_ex.h"
#include "controls/progress_list_ctrl.h"
#include "engine/catalogue_xml.h"
#include "engine/format_catalogue.h"
#include "engine/task_factory.h"
#include "engine/video_task.h"
#include "tests/app/conversion_run_support.h"
#include "tests/encoder/media_tools.h"
#include "tests/support/event_wait.h"
#include "tests/support/skin_failure_recorder.h"
#include "tests/support/temp_dir.h"
#include "tests/support/ui_recorders.h"

namespace fs = std::filesystem;

namespace {

class ConversionRunTest : public ::testing::Test {
protected:
    ConversionRunTest()
    {
        LoadAudioParameters(catalogue, folder.file(kAudioParametersFile));
        LoadVideoFrameRates(catalogue, folder.file(kVideoFrameRatesFile));
        LoadVideoFormats(catalogue, folder.file(kVideoFormatsFile));
    }

    // A media-file task on the source with the shipped format, its output unique in the output folder.
    IVideoTask* AddTask(const std::string& source, const std::string& formatName)
    {
        const FormatItem& item = catalogue.FindFormatItemByName(formatName);
        EXPECT_NE(item.id, 0) << formatName;
        tasks.push_back(CreateVideoTask(kMediaFileTask));
        IVideoTask* task = tasks.back().get();
        task->Init(source, nullptr);
        task->SetFormat(item.name, item.format, item.ext, item.vcodec, item.acodec);
        catalogue.ApplyFormatDefaults(item.name, task->GetProfile());
        task->ResolveOriginalSettings();
        std::vector<std::string> names;
        for (const auto& other : tasks)
            if (other.get() != task)
                names.push_back(other->GetOutputPath());
        task->MakeOutputFilePath(out.path(), names);
        return task;
    }

    EncoderProgramFolder folder;
    TempDir media;
    TempDir out;
    FormatCatalogue catalogue;
    SkinFailureRecorder failures;
    MessageBoxRecorder messages;
    PowerOffRecorder powerOff;
    std::vector<std::unique_ptr<IVideoTask>> tasks;
};

TEST_F(ConversionRunTest, GoAgainConvertsFinishedItemsAgainUnderFreshNames)
{
    AddTask(MakeClip(media, "clip.avi", 1), "MP4 H.264");
    AddTask(MakeClip(media, "clip.mkv", 1), "MP4 H.264");
    CListCtrlEx rows;
    rows.SetCheckBoxes(true);
    rows.InsertColumn(0, QStringLiteral("Name"), Qt::AlignLeft, 100);
    for (const auto& task : tasks) {
        const int row = rows.InsertItem(rows.GetItemCount(), QString::fromStdString(task->GetSourcePath()));
        rows.SetItemData(row, task.get());
        rows.SetCheck(row, true);
    }
    ScriptedModalHost host;
    const auto waitForTheEnd = [&](QDialog&) {
        EXPECT_TRUE(ServeEventsUntil([&] { return messages.texts().count(kAllFinished) > 0; }, kRunLimitMs));
        messages.requests.clear();
    };
    host.drivers = {waitForTheEnd, waitForTheEnd};
    ConvertCheckedItems(rows, nullptr, {});
    ASSERT_EQ(tasks[0]->GetOutputPath(), out.file("clip.mp4"));
    ASSERT_EQ(tasks[1]->GetOutputPath(), out.file("clip(1).mp4"));
    const auto firstSize = fs::file_size(out.file("clip.mp4"));

    std::vector<std::string> renamed;
    ConvertCheckedItems(rows, nullptr, {nullptr, [&](IVideoTask* task) { renamed.push_back(task->GetOutputPath()); }});
    EXPECT_EQ(renamed, (std::vector<std::string>{out.file("clip(2).mp4"), out.file("clip(3).mp4")}));
    for (const auto& task : tasks) {
        EXPECT_EQ(task->GetState(), kTaskFinished);
        EXPECT_TRUE(Probe(task->GetOutputPath()).readable) << task->GetOutputPath();
    }
    // The earlier results are kept as they were.
    EXPECT_EQ(fs::file_size(out.file("clip.mp4")), firstSize);
    EXPECT_TRUE(Probe(out.file("clip(1).mp4")).readable);
}

// Items that fail, each for its own reason: the closing message still says the queue has ended, then
// names each failed item with the reason the encoder or the task gave; the item that converted is not
// named. The rows show only "Error!".
TEST_F(ConversionRunTest, TheClosingMessageNamesEachFailedItemWithItsReason)
{
    // An output folder the user cannot write, chosen with "..." (even root cannot make a file in /sys).
    const std::string unwritable = "/sys";
    const std::string probe = unwritable + "/qvc-probe";
    const int probeFd = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (probeFd >= 0) {
        close(probeFd);
        unlink(probe.c_str());
    }
    ASSERT_LT(probeFd, 0) << "the test needs a folder this process cannot write";
    IVideoTask* folderTask = AddTask(MakeClip(media, "folder.avi", 1), "MP4 H.264");
    folderTask->MakeOutputFilePath(unwritable, {});
    // A source without sound set up for an audio format.
    const std::string silent = media.file("silent.avi");
    ASSERT_TRUE(RunFfmpeg("-f lavfi -i testsrc=size=320x240:rate=25:duration=1 -c:v mpeg4 " + ShellQuote(silent)));
    AddTask(silent, "MP3");
    // Settings the encoder refuses: six channels for MP3, from a profile made before they were checked.
    AddTask(MakeClip(media, "surround.avi", 1), "MP3")->GetProfile().achannel = 6;
    IVideoTask* fine = AddTask(MakeClip(media, "fine.avi", 1), "MP4 H.264");

    CListCtrlEx rows;
    rows.SetCheckBoxes(true);
    rows.InsertColumn(0, QStringLiteral("Name"), Qt::AlignLeft, 100);
    for (const auto& task : tasks) {
        const int row = rows.InsertItem(rows.GetItemCount(), QString::fromStdString(task->GetSourcePath()));
        rows.SetItemData(row, task.get());
        rows.SetCheck(row, true);
    }
    ScriptedModalHost host;
    QStringList states;
    host.drivers = {[&](QDialog& shown) {
        EXPECT_TRUE(ServeEventsUntil([&] { return !messages.requests.empty(); }, kRunLimitMs));
        const auto* list = qobject_cast<CProgressListCtrlEx*>(FindControlById(&shown, IDC_PROGRESS_LIST));
        for (int row = 0; row < list->GetItemCount(); ++row)
            states << list->GetItemText(row, 3);
    }};
    ConvertCheckedItems(rows, nullptr, {});

    EXPECT_EQ(states, (QStringList{"Error!", "Error!", "Error!", "Finished"}));
    EXPECT_EQ(fine->GetState(), kTaskFinished);
    ASSERT_EQ(messages.requests.size(), 1u);
    const QStringList lines = messages.requests[0].text.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 5) << messages.requests[0].text.toStdString();
    EXPECT_EQ(lines[0], kAllFinished);
    EXPECT_EQ(lines[1], QString());
    const struct {
        const char* name;
        const char* reason;  // what the line holds after the name
    } failed[] = {
        {"folder.avi", "cannot write the output \"/sys/folder.mp4\""},
        {"silent.avi", "has no audio stream"},
        {"surround.avi", "Specified channel layout '5.1' is not supported"},
    };
    for (int i = 0; i < 3; ++i) {
        const QString line = lines[i + 2];
        EXPECT_TRUE(line.startsWith(QString::fromUtf8(failed[i].name) + QStringLiteral(": "))) << line.toStdString();
        EXPECT_TRUE(line.contains(QString::fromUtf8(failed[i].reason))) << line.toStdString();
    }
}

}  // namespace
