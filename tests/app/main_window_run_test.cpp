// The whole road through the main window with the real engine and the build's encoder front:
// generated clips added through the Add command, a shipped format chosen by its command (and set up
// in the settings dialog), Go, and the progress dialog watched until the end (results checked with
// ffprobe), paused or cancelled.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>

#include "app/app_ids.h"
#include "app/item_columns.h"
#include "app/main_window.h"
#include "app/progress_dialog.h"
#include "app/progress_texts.h"
#include "app/settings_dialog.h"
#include "controls/control_id.h"
#include "controls/gui_font.h"
#include "controls/list_ctrl_tooltip.h"
#include "controls/progress_list_ctrl.h"
#include "engine/video_task.h"
#include "tests/app/conversion_run_support.h"
#include "tests/app/main_window_driver.h"
#include "tests/app/qt_printers.h"
#include "tests/encoder/front_process.h"
#include "tests/encoder/media_tools.h"
#include "tests/support/event_wait.h"
#include "tests/support/skin_failure_recorder.h"
#include "tests/support/temp_dir.h"
#include "tests/support/ui_recorders.h"

namespace fs = std::filesystem;

namespace {

// Each test builds and shows a fresh window, takes its file list and points its output at a
// private temporary folder through the Browse button. The recorder members take the place of
// message boxes, file and folder dialogs, power-off requests and modal runs, so tests queue
// answers and inspect what was asked.
class MainWindowRunTest : public ::testing::Test {
protected:
    MainWindowRunTest()
    {
        window = std::make_unique<CLumMediaDlg>();
        window->show();
        QCoreApplication::processEvents();
        list = FileList(*window);
        // Each test converts into a folder of its own, chosen as a user chooses one: the default folder
        // lies in the home folder that every test of the program shares, with what earlier tests made.
        folders.answers.push_back(QString::fromStdString(out.path()));
        // The folder dialog's answer must be queued above before this click, which is what
        // consumes it.
        qobject_cast<QAbstractButton*>(FindControlById(window.get(), IDC_BROWSE))->click();
        // The window keeps the chosen folder with a trailing slash, so output paths are built by
        // plain concatenation.
        EXPECT_EQ(window->outputFolder(), out.path() + "/");
    }
    ~MainWindowRunTest() override
    {
        // A cancelled encoder ends on its quit key; the window's tear-down deletes the tasks.
        for (int row = 0; row < list->GetItemCount(); ++row)
            ServeEventsUntil([&] { return !RowTask(*list, row)->Running(); }, kRunLimitMs);
        window->DestroyWindow();
    }

    // The files added through the Add command's dialog, then the shipped format applied to every
    // row by its command.
    void AddWithFormat(const QStringList& paths, const std::string& formatName)
    {
        // The file-dialog recorder hands these paths back when the Add command asks for files.
        files.openAnswers.push_back(paths);
        window->OnCommand(ID_FILES_ADD);
        // An ASSERT in a void helper returns only from the helper, so the test body keeps running
        // after a failure here.
        ASSERT_EQ(list->GetItemCount(), paths.size());
        const FormatItem& format = window->catalogue().FindFormatItemByName(formatName);
        // The test treats id 0 as an unknown format name and prints the name on failure.
        ASSERT_NE(format.id, 0) << formatName;
        QList<int> rows;
        for (int row = 0; row < list->GetItemCount(); ++row)
            rows.append(row);
        // All rows are selected before the format's command, so the loop below can expect the
        // format in every row's output-format cell.
        SelectRows(*list, rows);
        window->OnCommand(format.id);
        for (int row = 0; row < list->GetItemCount(); ++row)
            ASSERT_EQ(list->GetItemText(row, kItemOutputFormatColumn), QString::fromStdString(format.name));
    }
    // Clicks Go; drive works on the progress dialog while it is up.
    void Go(const std::function<void()>& drive)
    {
        // The driver runs when the host shows the modal progress dialog. It records the dialog so
        // Cell and Click can reach its controls, then runs drive, which is copied in while the
        // fixture is captured by reference.
        host.drivers.push_back([&, drive](QDialog& shown) {
            dialog = &shown;
            drive();
        });
        qobject_cast<QAbstractButton*>(FindControlById(window.get(), IDC_GO))->click();
        // When the click returns the scripted modal run is over, so dialog is cleared rather than
        // left pointing at a closed dialog.
        dialog = nullptr;
    }

    // The Setting command: drive sets up the dialog, then OK (and Cancel when OK left it open).
    void Settings(const std::function<void(QDialog&)>& drive)
    {
        // drive is copied into the driver. When OK leaves the dialog visible, Cancel closes it so
        // the modal run and the command can end.
        host.drivers.push_back([drive](QDialog& shown) {
            drive(shown);
            qobject_cast<QAbstractButton*>(FindControlById(&shown, COptionsDlg::IDC_OK))->click();
            if (shown.isVisible())
                qobject_cast<QAbstractButton*>(FindControlById(&shown, COptionsDlg::IDC_CANCEL))->click();
        });
        window->OnCommand(ID_LIST_SETTING);
    }
    IVideoTask* Task(int row) const { return RowTask(*list, row); }
    QString Cell(int row, int col) const
    {
        // In the progress dialog's list these tests read column 2 as the progress text, such as
        // "100 %", and column 3 as the state text.
        return qobject_cast<CProgressListCtrlEx*>(FindControlById(dialog, IDC_PROGRESS_LIST))->GetItemText(row, col);
    }
    void Click(int id) { qobject_cast<QAbstractButton*>(FindControlById(dialog, id))->click(); }
    bool WaitForProgress(int percent)
    {
        // Polls row 0's progress cell while serving events; it returns false if kRunLimitMs passes
        // before percent is reached.
        return ServeEventsUntil([&] { return ProgressValue(Cell(0, 2)) >= percent; }, kRunLimitMs);
    }
    // The encoder under way, once the first row has started to move.
    pid_t StartedEncoder()
    {
        // Waiting for 1 % first makes sure an encoder process has been launched before
        // RunningEncoder looks for one; a result of 0 or less means none was found.
        EXPECT_TRUE(WaitForProgress(1));
        const pid_t encoder = RunningEncoder();
        EXPECT_GT(encoder, 0) << "no encoder runs";
        return encoder;
    }
    // Long clips last 30 seconds at 640x480, long enough that pause and cancel land well before
    // the encoder ends; Short clips use the given length and the default size.
    QString Long(const char* name) { return QString::fromStdString(MakeClip(media, name, 30, "640x480")); }
    QString Short(const char* name, int seconds) { return QString::fromStdString(MakeClip(media, name, seconds)); }

    EncoderProgramFolder folder;
    TempDir media;
    TempDir out;
    SkinFailureRecorder failures;
    MessageBoxRecorder messages;
    FileDialogRecorder files;
    FolderDialogRecorder folders;
    PowerOffRecorder powerOff;
    ScriptedModalHost host;
    // Declared after the recorders, so the window is destroyed before any of them.
    std::unique_ptr<CLumMediaDlg> window;
    CListCtrl_ToolTip* list = nullptr;
    // Set only while a Go driver runs; Cell and Click read through it.
    QDialog* dialog = nullptr;
};

TEST_F(MainWindowRunTest, TwoClipsAddedAndConvertedToTheEnd)
{
    // The clips last 3 and 2 seconds. Each output name is the source's stem with the format's
    // extension, placed in the output folder.
    AddWithFormat({Short("first.avi", 3), Short("second.avi", 2)}, "MP4 H.264");
    const QStringList outputs = ColumnTexts(*list, kItemOutputFileColumn);
    EXPECT_EQ(outputs, (QStringList{QString::fromStdString(window->outputFolder() + "first.mp4"),
                                    QString::fromStdString(window->outputFolder() + "second.mp4")}));

    Go([&] {
        // The end message marks that the whole run is over, and its text must be the all-finished
        // one alone.
        ASSERT_TRUE(ServeEventsUntil([&] { return !messages.requests.empty(); }, kRunLimitMs));
        EXPECT_EQ(messages.texts(), QStringList{kAllFinished});
        for (int row = 0; row < 2; ++row) {
            EXPECT_EQ(Cell(row, 3), QStringLiteral("Finished")) << row;
            EXPECT_EQ(Cell(row, 2), QStringLiteral("100 %")) << row;
        }
        // The output-size timer is fired by hand so the generated-size label is refreshed now
        // rather than on a later tick.
        static_cast<CProgressDlg*>(dialog)->OnTimer(TIMER_OUTPUT_SIZE);
        EXPECT_NE(WidgetText(FindControlById(dialog, IDC_GENERATED_SIZE)), QStringLiteral("0 KB"));
    });
    // Only the progress dialog was run modally during the whole conversion.
    EXPECT_EQ(host.runs, std::vector<std::string>{"CProgressDlg"});

    for (int row = 0; row < 2; ++row) {
        EXPECT_EQ(Task(row)->GetState(), kTaskFinished) << row;
        EXPECT_EQ(QString::fromStdString(Task(row)->GetOutputPath()), outputs[row]);
        const MediaFacts facts = Probe(Task(row)->GetOutputPath());
        EXPECT_TRUE(facts.readable) << Task(row)->GetOutputPath();
        EXPECT_EQ(facts.video_codec, "h264");
        EXPECT_EQ(facts.audio_codec, "aac");
        // No setting was changed, so each output keeps the format's frame width of 320.
        EXPECT_EQ(facts.width, 320);
        // Each duration must fall within 0.3 s of its source: 3.0 for row 0 and 2.0 for row 1.
        EXPECT_NEAR(facts.duration, row == 0 ? 3.0 : 2.0, 0.3);
    }
    EXPECT_EQ(powerOff.requests, 0);
    EXPECT_TRUE(failures.failures.empty());
}

TEST_F(MainWindowRunTest, TheSettingsDialogsSizeAndBitRateReachTheOutput)
{
    AddWithFormat({Short("settings.avi", 4)}, "MP4 H.264");
    SelectRows(*list, {0});
    host.drivers.push_back([](QDialog& shown) {
        auto* size = qobject_cast<QComboBox*>(FindControlById(&shown, COptionsDlg::IDC_VIDEO_SIZE));
        // findText gives -1 for a missing entry, which would only clear the choice; the resolution
        // check below catches that case.
        size->setCurrentIndex(size->findText(QStringLiteral("640x480")));
        qobject_cast<QComboBox*>(FindControlById(&shown, COptionsDlg::IDC_VIDEO_BITRATE))
            ->setEditText(QStringLiteral("600"));
        qobject_cast<QAbstractButton*>(FindControlById(&shown, COptionsDlg::IDC_OK))->click();
    });
    window->OnCommand(ID_LIST_SETTING);
    ASSERT_EQ(Task(0)->GetProfile().vresolution, "640x480");
    // The bit rate typed as 600 is stored in the profile in bits per second, as 600000.
    ASSERT_EQ(Task(0)->GetProfile().vbitrate, "600000");

    Go([&] {
        ASSERT_TRUE(ServeEventsUntil([&] { return !messages.requests.empty(); }, kRunLimitMs));
        EXPECT_EQ(messages.texts(), QStringList{kAllFinished});
    });
    // The settings dialog ran first and the progress dialog second.
    EXPECT_EQ(host.runs, (std::vector<std::string>{"COptionsDlg", "CProgressDlg"}));
    ASSERT_EQ(Task(0)->GetState(), kTaskFinished);
    const std::string output = Task(0)->GetOutputPath();
    const MediaFacts facts = Probe(output);
    EXPECT_EQ(facts.width, 640);
    EXPECT_EQ(facts.height, 480);
    // ffprobe prints only the first video stream's bit rate. atof gives 0 on empty output, which
    // falls outside the accepted range.
    const double bitRate = std::atof(Capture("ffprobe -v error -select_streams v:0 -show_entries stream=bit_rate "
                                             "-of default=nw=1:nk=1 " +
                                             ShellQuote(output))
                                         .c_str());
    // A 35 % margin accepts any bit rate from 390000 to 810000.
    EXPECT_NEAR(bitRate, 600000, 600000 * 0.35) << output;
}

TEST_F(MainWindowRunTest, AProfileFileNamingWebMConvertsTheItemToWebM)
{
    AddWithFormat({Short("loaded.avi", 2)}, "MP4 H.264");
    SelectRows(*list, {0});
    // The file names the format and its container, nothing of its codecs.
    const std::string path = media.write("webm.xml",
                                         "<file_header>This is a user profile</file_header>"
                                         "<format_name>WebM VP8</format_name>"
                                         "<profile><format>webm</format></profile>");
    // Load is clicked inside the settings dialog, where the file dialog returns the profile queued
    // here; Settings then clicks OK.
    Settings([&](QDialog& shown) {
        files.openAnswers.push_back({QString::fromStdString(path)});
        qobject_cast<QAbstractButton*>(FindControlById(&shown, COptionsDlg::IDC_LOAD))->click();
    });
    // No message box means the profile loaded; any texts shown are printed joined by '|' on
    // failure.
    ASSERT_TRUE(messages.requests.empty()) << messages.texts().join('|').toStdString();
    // Loading the profile switched the output extension from .mp4 to .webm at once, before any
    // conversion ran.
    ASSERT_EQ(Task(0)->GetOutputPath(), window->outputFolder() + "loaded.webm");

    Go([&] {
        ASSERT_TRUE(ServeEventsUntil([&] { return !messages.requests.empty(); }, kRunLimitMs));
        EXPECT_EQ(messages.texts(), QStringList{kAllFinished});
    });
    ASSERT_EQ(Task(0)->GetState(), kTaskFinished);
    const MediaFacts facts = Probe(Task(0)->GetOutputPath());
    EXPECT_TRUE(facts.readable);
    // vp8 and vorbis come from the named format alone, since the profile file gives no codecs.
    EXPECT_EQ(facts.video_codec, "vp8");
    EXPECT_EQ(facts.audio_codec, "vorbis");
    EXPECT_NEAR(facts.duration, 2.0, 0.3);
}

TEST_F(MainWindowRunTest, AnAudioFileSetUpForAVideoFormatConvertsItsSound)
{
    const std::string wav = media.file("tone.wav");
    // ffmpeg generates a 2 second 440 Hz tone as the only input; a zero exit status means the file
    // was written.
    ASSERT_EQ(std::system(
                  ("ffmpeg -v error -y -f lavfi -i sine=frequency=440:sample_rate=44100:duration=2 " + ShellQuote(wav))
                      .c_str()),
              0);
    // An audio-only source is given a video format.
    AddWithFormat({QString::fromStdString(wav)}, "MP4 720p");
    SelectRows(*list, {0});
    // The settings dialog is opened and closed with OK without changes; it must raise no message
    // box.
    Settings([](QDialog&) {});
    ASSERT_TRUE(messages.requests.empty()) << messages.texts().join('|').toStdString();

    Go([&] {
        ASSERT_TRUE(ServeEventsUntil([&] { return !messages.requests.empty(); }, kRunLimitMs));
        EXPECT_EQ(messages.texts(), QStringList{kAllFinished});
    });
    ASSERT_EQ(Task(0)->GetState(), kTaskFinished);
    const MediaFacts facts = Probe(Task(0)->GetOutputPath());
    EXPECT_TRUE(facts.readable);
    EXPECT_EQ(facts.audio_codec, "aac");
    // Only the sound is checked, through audio_duration rather than the overall duration.
    EXPECT_NEAR(facts.audio_duration, 2.0, 0.3);
}

TEST_F(MainWindowRunTest, AFileTakingAWaitingItemsNameSurvivesAndTheItemIsNumbered)
{
    // The first clip lasts 3 seconds so the second item's name can be taken while it still waits;
    // the second lasts 1.
    AddWithFormat({Short("first.avi", 3), Short("second.avi", 1)}, "MP4 H.264");
    const std::string taken = window->outputFolder() + "second.mp4";
    const std::string numbered = window->outputFolder() + "second(1).mp4";
    ASSERT_EQ(Task(1)->GetOutputPath(), taken);
    Go([&] {
        ASSERT_GT(StartedEncoder(), 0);
        // While the first item converts, a download finishes under the second one's name.
        std::ofstream(taken) << "a download";
        // When the second item starts, second.mp4 already exists, so its output moves to
        // second(1).mp4 and column 2 of the window's list shows the new path.
        ASSERT_TRUE(ServeEventsUntil([&] { return Task(1)->GetState() == kTaskRunning; }, kRunLimitMs));
        EXPECT_EQ(Task(1)->GetOutputPath(), numbered);
        EXPECT_EQ(list->GetItemText(1, 2), QString::fromStdString(numbered));
        ASSERT_TRUE(ServeEventsUntil([&] { return !messages.requests.empty(); }, kRunLimitMs));
        EXPECT_EQ(Cell(1, 3), QStringLiteral("Finished"));
    });
    // The file that took the name is left as it was written.
    EXPECT_EQ(ReadWholeFile(taken), "a download");
    EXPECT_EQ(Task(1)->GetOutputPath(), numbered);
    EXPECT_EQ(list->GetItemText(1, 2), QString::fromStdString(numbered));
    EXPECT_EQ(Probe(numbered).video_codec, "h264");
}

TEST_F(MainWindowRunTest, PauseFreezesProgressAndTheEncoderStartResumes)
{
    // A 30 second 640x480 clip encoded to H.265 runs long enough to be paused and resumed
    // part-way.
    AddWithFormat({Long("long.avi")}, "MKV H.265");
    Go([&] {
        const pid_t encoder = StartedEncoder();
        ASSERT_GT(encoder, 0);
        // Paused once bytes were written, so that the generated size has something to read.
        ASSERT_TRUE(ServeEventsUntil([&] { return FileSizeKiB(Task(0)->GetWritingPath()) > 0; }, kRunLimitMs));
        Click(IDC_START_PAUSE);
        ASSERT_EQ(Task(0)->GetState(), kTaskPaused);
        // Pausing stops the encoder process, and its process state letter becomes 'T'.
        ASSERT_TRUE(ServeEventsUntil([&] { return ProcessState(encoder) == 'T'; }, kRunLimitMs));
        // Whatever was under way when the key went is through after a moment.
        ServeEventsFor(500);
        const QString progress = Cell(0, 2);
        // The encoder writes a temporary file beside the output; the generated size is that file's.
        const std::string writing = Task(0)->GetWritingPath();
        EXPECT_EQ(fs::path(writing).parent_path(), fs::path(Task(0)->GetOutputPath()).parent_path());
        EXPECT_NE(writing, Task(0)->GetOutputPath());
        EXPECT_FALSE(fs::exists(Task(0)->GetOutputPath()));
        const auto size = fs::file_size(writing);
        // At least 1024 bytes must be on disk so the size label shows more than zero.
        ASSERT_GE(size, 1024u);
        static_cast<CProgressDlg*>(dialog)->OnTimer(TIMER_OUTPUT_SIZE);
        EXPECT_EQ(WidgetText(FindControlById(dialog, IDC_GENERATED_SIZE)), GeneratedSizeText(FileSizeKiB(writing)));
        // For 1.5 s with the encoder stopped, neither the progress text nor the file size may
        // change.
        ServeEventsFor(1500);
        EXPECT_EQ(Cell(0, 2), progress);
        EXPECT_EQ(fs::file_size(Task(0)->GetWritingPath()), size);
        EXPECT_EQ(Cell(0, 3), QStringLiteral("Paused"));
        EXPECT_EQ(ProcessState(encoder), 'T');
        EXPECT_LT(ProgressValue(progress), 100);

        // Start resumes it where it stood.
        Click(IDC_START_PAUSE);
        EXPECT_TRUE(ServeEventsUntil([&] { return ProgressValue(Cell(0, 2)) > ProgressValue(progress); }, kRunLimitMs));
        EXPECT_NE(ProcessState(encoder), 'T');
        // The cancel question is answered Yes so the run ends without waiting out the 30 second
        // clip.
        messages.answers = {MessageAnswer::Yes};
        Click(IDC_PROGRESS_CANCEL);
    });
}

TEST_F(MainWindowRunTest, PausePressedAsAnItemEndsHoldsTheNextOneUntilStart)
{
    AddWithFormat({Short("first.avi", 1), Short("second.avi", 1)}, "MP4 H.264");
    Go([&] {
        ASSERT_TRUE(ServeEventsUntil([&] { return Task(0)->GetState() == kTaskRunning; }, kRunLimitMs));
        // The first encoder ends while the window is busy: its end has not reached the dialog when
        // Pause is pressed.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(kRunLimitMs);
        // The loop sleeps in 5 ms steps without serving events, so the first encoder's end is
        // still unhandled when Pause is clicked; it gives up after kRunLimitMs.
        while (Task(0)->Running() && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_FALSE(Task(0)->Running());
        Click(IDC_START_PAUSE);
        // Serving events lets the first item's end arrive; it finishes even though Pause was
        // pressed.
        ASSERT_TRUE(ServeEventsUntil([&] { return Task(0)->GetState() != kTaskPaused; }, kRunLimitMs));
        EXPECT_EQ(Cell(0, 3), QStringLiteral("Finished"));
        // The pause pressed at that boundary holds the second item in waiting, and the button now
        // offers Start.
        EXPECT_EQ(Task(1)->GetState(), kTaskWaiting);
        EXPECT_EQ(WidgetText(FindControlById(dialog, IDC_START_PAUSE)), QStringLiteral("Start"));
        // Half a second of served events shows the second encoder is not started late either.
        ServeEventsFor(500);
        EXPECT_FALSE(Task(1)->Running());
        EXPECT_EQ(Cell(1, 3), QStringLiteral("Waitting"));
        EXPECT_TRUE(messages.requests.empty());

        Click(IDC_START_PAUSE);
        // Start launches the held item within the click, before any event is served.
        EXPECT_EQ(Task(1)->GetState(), kTaskRunning);
        ASSERT_TRUE(ServeEventsUntil([&] { return !messages.requests.empty(); }, kRunLimitMs));
        EXPECT_EQ(messages.texts(), QStringList{kAllFinished});
        EXPECT_EQ(Cell(1, 3), QStringLiteral("Finished"));
    });
    for (int row = 0; row < 2; ++row) {
        EXPECT_EQ(Task(row)->GetState(), kTaskFinished) << row;
        EXPECT_NEAR(Probe(Task(row)->GetOutputPath()).duration, 1.0, 0.3) << row;
    }
}

TEST_F(MainWindowRunTest, CancelYesLeavesTheItemStoppedWithoutTheEndMessage)
{
    // The long first clip is still running at cancel; the short second one must never start.
    AddWithFormat({Long("long.avi"), Short("next.avi", 1)}, "MKV H.265");
    Go([&] {
        ASSERT_GT(StartedEncoder(), 0);
        messages.answers = {MessageAnswer::Yes};
        Click(IDC_PROGRESS_CANCEL);
        // Answering Yes closes the progress dialog within the click.
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(Cell(0, 3), QStringLiteral("Stoped"));
    });
    // The one message box was the cancel question, not the end message.
    ASSERT_EQ(messages.requests.size(), 1u);
    EXPECT_NE(messages.texts()[0], kAllFinished);
    EXPECT_EQ(Task(0)->GetState(), kTaskStopped);
    EXPECT_EQ(Task(1)->GetState(), kTaskWaiting);
    // The encoder ends on the quit key; nothing it says afterwards reaches a dialog or the window.
    EXPECT_TRUE(ServeEventsUntil([&] { return !Task(0)->Running(); }, kRunLimitMs));
    ServeEventsFor(200);
    EXPECT_EQ(messages.texts().count(kAllFinished), 0);
    // The waiting item never wrote its output file.
    EXPECT_FALSE(fs::exists(Task(1)->GetOutputPath()));
}

}  // namespace
