// Real conversions through the progress dialog: media-file tasks on clips generated at test time,
// a shipped format, the encoder front of the build's program folder, and the results checked with
// ffprobe.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "catalogue_xml.h"
#include "control_id.h"
#include "conversion_go.h"
#include "event_wait.h"
#include "format_catalogue.h"
#include "gui_font.h"
#include "list_ctrl_ex.h"
#include "media_tools.h"
#include "progress_dlg.h"
#include "progress_list_ctrl.h"
#include "qt_printers.h"
#include "skin_failure_recorder.h"
#include "temp_dir.h"
#include "test_program_folder.h"
#include "ui_recorders.h"
#include "video_task.h"

namespace fs = std::filesystem;

namespace {

const QString kAllFinished = QStringLiteral("All conversion tasks have been finished.");
constexpr int kRunLimitMs = 60000;

// The test program folder with the build's encoder front and presets beside the skin and tables.
class EncoderProgramFolder : public TestProgramFolder {
public:
    EncoderProgramFolder()
    {
        const fs::path built = std::getenv("QVC_PROGRAM_DIR");
        for (const char* name : {"ffmpeg", "ffpresets"})
            fs::create_symlink(built / name, fs::path(path()) / name);
    }
};

class ConversionRunTest : public ::testing::Test {
protected:
    ConversionRunTest()
    {
        LoadAudioParameters(catalogue, folder.file(kAudioParametersFile));
        LoadVideoFrameRates(catalogue, folder.file(kVideoFrameRatesFile));
        LoadVideoFormats(catalogue, folder.file(kVideoFormatsFile));
    }

    // A clip of seconds of test picture and tone.
    std::string Clip(const std::string& name, int seconds, const char* size = "320x240")
    {
        const std::string path = media.file(name);
        const std::string d = std::to_string(seconds);
        EXPECT_TRUE(RunFfmpeg("-f lavfi -i testsrc=size=" + std::string(size) + ":rate=25:duration=" + d +
                              " -f lavfi -i sine=frequency=440:sample_rate=44100:duration=" + d +
                              " -c:v mpeg4 -q:v 4 -c:a mp2 " + ShellQuote(path)));
        return path;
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
    void Open()
    {
        std::vector<IVideoTask*> queue;
        for (const auto& task : tasks)
            queue.push_back(task.get());
        dialog = std::make_unique<CProgressDlg>(queue);
        dialog->show();
    }
    CProgressListCtrlEx* List() const
    {
        return qobject_cast<CProgressListCtrlEx*>(FindControlById(dialog.get(), IDC_PROGRESS_LIST));
    }
    QString Cell(int row, int col) const { return List()->GetItemText(row, col); }
    void Click(int id) { qobject_cast<QAbstractButton*>(FindControlById(dialog.get(), id))->click(); }
    // Waits, serving the dialog, until the first row's progress reads at least percent.
    bool WaitForProgress(int percent)
    {
        return ServeEventsUntil([&] { return ProgressValue(Cell(0, 2)) >= percent; }, kRunLimitMs);
    }

    EncoderProgramFolder folder;
    TempDir media;
    TempDir out;
    FormatCatalogue catalogue;
    SkinFailureRecorder failures;
    MessageBoxRecorder messages;
    PowerOffRecorder powerOff;
    std::vector<std::unique_ptr<IVideoTask>> tasks;
    std::unique_ptr<CProgressDlg> dialog;
};

TEST_F(ConversionRunTest, TwoClipsAreConvertedOneAfterAnother)
{
    AddTask(Clip("first.avi", 3), "MP4 H.264");
    AddTask(Clip("second.avi", 2), "MP4 H.264");
    Open();
    ASSERT_TRUE(ServeEventsUntil([&] { return !messages.requests.empty(); }, kRunLimitMs));
    EXPECT_EQ(messages.texts(), QStringList{kAllFinished});

    for (int row = 0; row < 2; ++row) {
        EXPECT_EQ(Cell(row, 3), QStringLiteral("Finished")) << row;
        EXPECT_EQ(Cell(row, 2), QStringLiteral("100 %")) << row;
        EXPECT_EQ(tasks[row]->GetState(), kTaskFinished) << row;
        const MediaFacts facts = Probe(tasks[row]->GetOutputPath());
        EXPECT_TRUE(facts.readable) << tasks[row]->GetOutputPath();
        EXPECT_EQ(facts.video_codec, "h264");
        EXPECT_EQ(facts.audio_codec, "aac");
        EXPECT_EQ(facts.width, 320);
        EXPECT_NEAR(facts.duration, row == 0 ? 3.0 : 2.0, 0.3);
    }
    EXPECT_EQ(tasks[0]->GetOutputPath(), out.file("first.mp4"));
    EXPECT_EQ(tasks[1]->GetOutputPath(), out.file("second.mp4"));
    dialog->OnTimer(TIMER_OUTPUT_SIZE);
    EXPECT_NE(WidgetText(FindControlById(dialog.get(), IDC_GENERATED_SIZE)), QStringLiteral("0 KB"));
    EXPECT_EQ(powerOff.requests, 0);
    EXPECT_TRUE(failures.failures.empty());
}

TEST_F(ConversionRunTest, GoAgainConvertsFinishedItemsAgainUnderFreshNames)
{
    AddTask(Clip("clip.avi", 1), "MP4 H.264");
    AddTask(Clip("clip.mkv", 1), "MP4 H.264");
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

TEST_F(ConversionRunTest, PauseFreezesProgressAndTheEncoder)
{
    AddTask(Clip("long.avi", 30, "640x480"), "MKV H.265");
    Open();
    ASSERT_TRUE(WaitForProgress(1));
    Click(IDC_START_PAUSE);
    ASSERT_EQ(tasks[0]->GetState(), kTaskPaused);
    // Whatever was under way when the key went is through after a moment.
    ServeEventsFor(500);
    const QString progress = Cell(0, 2);
    const auto size = fs::file_size(tasks[0]->GetOutputPath());
    ServeEventsFor(1500);
    EXPECT_EQ(Cell(0, 2), progress);
    EXPECT_EQ(fs::file_size(tasks[0]->GetOutputPath()), size);
    EXPECT_EQ(Cell(0, 3), QStringLiteral("Paused"));
    EXPECT_LT(ProgressValue(progress), 100);

    // Start resumes it where it stood.
    Click(IDC_START_PAUSE);
    EXPECT_TRUE(ServeEventsUntil([&] { return ProgressValue(Cell(0, 2)) > ProgressValue(progress); }, kRunLimitMs));
    messages.answers = {MessageAnswer::Yes};
    Click(IDC_PROGRESS_CANCEL);
}

TEST_F(ConversionRunTest, CancelLeavesTheItemStoppedWithoutTheEndMessage)
{
    AddTask(Clip("long.avi", 30, "640x480"), "MKV H.265");
    AddTask(Clip("next.avi", 1), "MP4 H.264");
    Open();
    ASSERT_TRUE(WaitForProgress(1));
    messages.answers = {MessageAnswer::Yes};
    Click(IDC_PROGRESS_CANCEL);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(Cell(0, 3), QStringLiteral("Stoped"));
    EXPECT_EQ(tasks[0]->GetState(), kTaskStopped);
    EXPECT_EQ(tasks[1]->GetState(), kTaskWaiting);
    // The encoder ends on the quit key; nothing it says afterwards reaches the dialog.
    EXPECT_TRUE(ServeEventsUntil([&] { return !tasks[0]->Running(); }, kRunLimitMs));
    ServeEventsFor(200);
    EXPECT_EQ(messages.texts().count(kAllFinished), 0);
    EXPECT_FALSE(fs::exists(tasks[1]->GetOutputPath()));
}

}  // namespace
