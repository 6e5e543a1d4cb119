// Start-up and shut-down of the whole program: the application runs the main window through the
// modal host, as the program does.

#include <gtest/gtest.h>
#include <log4cplus/logger.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QImage>
#include <filesystem>
#include <thread>
#include <vector>

#include "app/app_ids.h"
#include "app/application.h"
#include "app/instance_lock.h"
#include "app/main_window.h"
#include "common/app_path.h"
#include "common/lum_log.h"
#include "controls/control_event.h"
#include "controls/control_id.h"
#include "controls/control_messages.h"
#include "controls/format_button.h"
#include "controls/format_picker/picker_popup.h"
#include "edit/preview/edit_filter_chain.h"
#include "edit/preview/preview_player.h"
#include "engine/catalogue_xml.h"
#include "engine/media_library.h"
#include "tests/app/qt_printers.h"
#include "tests/app/test_program_folder.h"
#include "tests/support/event_wait.h"
#include "tests/support/media_fixtures.h"
#include "tests/support/ui_recorders.h"

namespace fs = std::filesystem;

namespace {

class AppStartTest : public ::testing::Test {
protected:
    // Runs before the members are destroyed, so the appenders the run attached are removed before
    // the test folder that holds LogFile.log goes away and do not carry into the next test.
    ~AppStartTest() override { log4cplus::Logger::getRoot().removeAllAppenders(); }

    // Runs the program with a driver for its main window; false when the window never ran.
    bool RunProgram(ScriptedModalHost::Driver driver)
    {
        // The host is given one driver; when the application runs its main window modally through
        // the host, the driver is called with that dialog, and the host notes each run.
        ScriptedModalHost host;
        host.drivers.push_back(std::move(driver));
        CLumMediaApp app;
        // Keeps what InitInstance returned; the tests expect false after a normal run and true
        // when the temp folder could not be made.
        ended_early_ = app.InitInstance();
        return !host.runs.empty();
    }

    TestProgramFolder folder;
    MessageBoxRecorder messages;
    bool ended_early_ = false;
};

TEST_F(AppStartTest, RunCreatesTempAndLogThenCleansTempAndSavesTheChosenFormat)
{
    // The temp folder must exist while the window runs and be gone once the program has ended.
    const std::string temp = folder.file("temp");
    std::string chosen;
    ASSERT_TRUE(RunProgram([&](QDialog& dialog) {
        auto& window = static_cast<CLumMediaDlg&>(dialog);
        EXPECT_TRUE(fs::is_directory(temp));
        // Files the edit pages leave behind, and one they never make.
        for (const char* name : {"a.bmp", "b.PNG", "c.png"})
            folder.Write("temp/" + std::string(name), "x");
        // A format chosen in the picker is what the next run starts with.
        const FormatItem& item = window.catalogue().categories.back().items.begin()->second;
        chosen = item.name;
        // The item's address travels as the event's last parameter; processEvents delivers the
        // posted event, which selects the item as the picker would. The item lives in the window's
        // catalogue, so the pointer stays valid.
        PostControlEvent(&window, WM_XMENU_SELECTITEM, 0, reinterpret_cast<intptr_t>(&item));
        QCoreApplication::processEvents();
        EXPECT_EQ(static_cast<CFormatButton*>(FindControlById(&window, IDC_SELECT_FORMAT))->caption(),
                  QString::fromStdString(chosen));
    }));
    EXPECT_FALSE(ended_early_);
    EXPECT_TRUE(messages.requests.empty()) << messages.texts().join('|').toStdString();
    EXPECT_FALSE(fs::exists(temp));
    EXPECT_TRUE(fs::exists(folder.file("LogFile.log")));

    std::string name;
    ConversionProfile profile;
    // Reading the saved profile back must give the name chosen in the picker, proving the choice
    // was written at shut-down.
    ASSERT_EQ(LoadUserProfile(name, folder.file("current_format.xml"), profile), ProfileLoadStatus::Loaded);
    EXPECT_EQ(name, chosen);
    EXPECT_NE(chosen, "MP4 H.264");  // the shipped file's format: the save did happen
}

TEST_F(AppStartTest, LogFileReceivesTheTasksErrors)
{
    ASSERT_TRUE(RunProgram([](QDialog&) {}));
    CLumLog log;
    // Written after the run has ended: the log set up during start-up still receives it, because
    // its appenders are only removed when the fixture is destroyed.
    log.WriteErrorLog("function: CGeneralTask::Start(), Running().");
    EXPECT_NE(ReadWholeFile(folder.file("LogFile.log")).find("CGeneralTask::Start()"), std::string::npos);
}

TEST_F(AppStartTest, LibraryThatCannotBeLoadedWhenFirstNeededIsToldInAWarningBox)
{
    ASSERT_TRUE(RunProgram([&](QDialog&) {
        // A decode thread may be the first to need a library: the box waits for the UI thread.
        std::thread worker([] {
            // The library load fails on a worker thread; the warning box is not shown from that
            // thread.
            MediaLibrary library("libqvc-absent.so.0");
            EXPECT_FALSE(library.Finish());
        });
        worker.join();
        // Right after the worker ends nothing has been shown yet; the box appears only once the UI
        // thread's events are served, within 5000 ms.
        EXPECT_TRUE(messages.requests.empty());
        EXPECT_TRUE(ServeEventsUntil([&] { return !messages.requests.empty(); }, 5000));
    }));
    ASSERT_EQ(messages.requests.size(), 1u);
    EXPECT_EQ(messages.requests[0].icon, MessageIcon::Warning);
    EXPECT_TRUE(messages.requests[0].text.contains("libqvc-absent.so.0")) << messages.requests[0].text.toStdString();
    // Once the program has ended, the message goes to the standard error instead.
    EXPECT_EQ(SetMediaLibraryReporter(nullptr), nullptr);
}

TEST_F(AppStartTest, TempFolderFromAnEarlierRunIsUsedAndKeptWhenItHoldsOtherFiles)
{
    // A temp folder left by an earlier run: the picture in it is swept, while the text file is
    // kept with its content unchanged.
    fs::create_directory(folder.file("temp"));
    folder.Write("temp/left.bmp", "x");
    folder.Write("temp/notes.txt", "keep me");
    ASSERT_TRUE(RunProgram([](QDialog&) {}));
    EXPECT_TRUE(messages.requests.empty());
    EXPECT_FALSE(fs::exists(folder.file("temp/left.bmp")));
    EXPECT_EQ(ReadWholeFile(folder.file("temp/notes.txt")), "keep me");
}

TEST_F(AppStartTest, TempFolderThatCannotBeMadeShowsTheReadOnlyTextAndEnds)
{
    struct Case {
        const char* what;
        std::string programFolder;
    };
    // Two ways the temp folder cannot be made: the program folder does not exist, or its path
    // names a regular file.
    const Case cases[] = {
        {"program folder gone", folder.file("gone")},
        {"program folder is a file", folder.file("current_format.xml")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages.requests.clear();
        // The program folder is redirected to the case's path; RunProgram must return false
        // because the main window never ran.
        SetAppPathOverride(c.programFolder);
        EXPECT_FALSE(RunProgram([](QDialog&) { ADD_FAILURE() << "the main window ran"; }));
        EXPECT_TRUE(ended_early_);
        ASSERT_EQ(messages.requests.size(), 1u);
        EXPECT_EQ(messages.requests[0].text, QStringLiteral("This program is now running on a readonly disk, \n"
                                                            "please move it to a writable disk and run again."));
        EXPECT_EQ(messages.requests[0].icon, MessageIcon::Warning);
        EXPECT_EQ(messages.requests[0].caption, QStringLiteral("QuorvanVideoConverter"));
    }
}

TEST_F(AppStartTest, FailedSetUpShowsItsMessageAndEndsTheModalLoop)
{
    struct Case {
        const char* missing;
        const char* text;
    };
    // A missing button strip gives the control set-up text and a missing top bitmap the resource
    // text, both shown without an icon, unlike the read-only warning.
    const Case cases[] = {
        {"images/button_home.png", "Fail at InitControls!"},
        {"images/Top.bmp", "Fail to load necessary resources,Application will be exit."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.missing);
        TestProgramFolder broken;
        broken.Remove(c.missing);
        messages.requests.clear();
        // The program's own modal loop: the quit request must end it (the watchdog fails a hang).
        CLumMediaApp app;
        EXPECT_FALSE(app.InitInstance());
        // The leftover quit request is cleared so that it cannot end a later modal loop.
        ClearQuitRequest();
        ASSERT_EQ(messages.requests.size(), 1u);
        EXPECT_EQ(messages.requests[0].text, QString::fromUtf8(c.text));
        EXPECT_EQ(messages.requests[0].icon, MessageIcon::None);
        EXPECT_EQ(messages.requests[0].caption, QStringLiteral("QuorvanVideoConverter"));
        // A failed set-up leaves no temp folder behind.
        EXPECT_FALSE(fs::exists(broken.file("temp")));
    }
}

TEST_F(AppStartTest, MissingFirstTableLoadsNothingAfterItShowsNothingAndSavesNothing)
{
    // Without this first table the catalogue stays empty, the format button falls back to a fixed
    // caption, and current_format.xml is left byte for byte as it was.
    folder.Remove("audio_paramters.xml");
    const std::string before = ReadWholeFile(folder.file("current_format.xml"));
    ASSERT_TRUE(RunProgram([](QDialog& dialog) {
        auto& window = static_cast<CLumMediaDlg&>(dialog);
        EXPECT_TRUE(window.catalogue().categories.empty());
        EXPECT_TRUE(window.catalogue().video_codecs.empty());
        EXPECT_TRUE(window.catalogue().current_format_name.empty());
        EXPECT_EQ(static_cast<CFormatButton*>(FindControlById(&window, IDC_SELECT_FORMAT))->caption(),
                  QStringLiteral("AVI MSMPEG4-V3(*.avi)"));
        EXPECT_EQ(window.picker()->categoryPane().CategoryCount(), 0);
    }));
    EXPECT_TRUE(messages.requests.empty());
    EXPECT_EQ(ReadWholeFile(folder.file("current_format.xml")), before);
}

TEST_F(AppStartTest, RememberedFormatFileThatIsNoProfileShowsItsMessageAndStartUpGoesOn)
{
    // The header is not the user-profile header, so the message is shown but start-up still
    // reaches the visible window.
    folder.Write("current_format.xml", "<file_header>Something else</file_header>\n");
    ASSERT_TRUE(RunProgram([](QDialog& dialog) { EXPECT_TRUE(dialog.isVisible()); }));
    ASSERT_EQ(messages.requests.size(), 1u);
    EXPECT_EQ(messages.requests[0].text, QStringLiteral("Can't not recognize this file."));
}

TEST_F(AppStartTest, RememberedFormatThatNoLongerExistsGivesTheFirstFormat)
{
    // A valid profile whose format name is not in the catalogue: the first item of the first
    // category is used instead.
    folder.Write("current_format.xml",
                 "<file_header>This is a user profile</file_header>\n<format_name>Gone Format</format_name>\n"
                 "<profile><format>avi</format></profile>\n");
    ASSERT_TRUE(RunProgram([](QDialog& dialog) {
        auto& window = static_cast<CLumMediaDlg&>(dialog);
        const FormatItem& first = window.catalogue().categories.front().items.begin()->second;
        EXPECT_EQ(window.catalogue().current_format_name, first.name);
        EXPECT_EQ(static_cast<CFormatButton*>(FindControlById(&window, IDC_SELECT_FORMAT))->caption(),
                  QString::fromStdString(first.name));
    }));
}

// A session's files as a killed instance leaves them, and files that are no session's.
struct LeftFiles {
    // Creates temp, writes every session file with "left" and every other file with "mine"; it
    // keeps a reference to the folder, which must outlive it.
    explicit LeftFiles(const TestProgramFolder& program) : folder(program)
    {
        fs::create_directory(folder.file("temp"));
        for (const std::string& name : session)
            folder.Write(name, "left");
        for (const std::string& name : others)
            folder.Write(name, "mine");
    }
    // The session files still there, and whether every other file is.
    std::vector<std::string> SessionFilesLeft() const
    {
        // Session files still present, in table order; an empty vector means the sweep removed
        // them all.
        std::vector<std::string> left;
        for (const std::string& name : session) {
            if (fs::exists(folder.file(name)))
                left.push_back(name);
        }
        return left;
    }
    bool OthersKept() const
    {
        for (const std::string& name : others) {
            // Content is compared, so an overwritten file fails as surely as a deleted one.
            if (ReadWholeFile(folder.file(name)) != "mine")
                return false;
        }
        return true;
    }

    const TestProgramFolder& folder;
    // Session files are a brace-wrapped upper-case id with .tas, .ast, .sub or .idx in the program
    // folder, and .bmp or .png pictures in temp.
    const std::vector<std::string> session = {
        "{0123ABCD-4567-4890-A123-456789ABCDEF}.tas",      "{0123ABCD-4567-4890-A123-456789ABCDEF}.ast",
        "{0123ABCD-4567-4890-A123-456789ABCDEF}.sub",      "{0123ABCD-4567-4890-A123-456789ABCDEF}.idx",
        "temp/{11111111-2222-4333-8444-555555555555}.bmp", "temp/{66666666-7777-4888-9999-AAAAAAAAAAAA}.png",
    };
    // Each name differs from a session name by one trait: no braced id, a .txt extension,
    // lower-case hex, or an extra .bak suffix; keeping them shows that the sweep matches names
    // exactly.
    const std::vector<std::string> others = {
        "notes.tas",
        "{0123ABCD-4567-4890-A123-456789ABCDEF}.txt",
        "{0123abcd-4567-4890-a123-456789abcdef}.tas",
        "{0123ABCD-4567-4890-A123-456789ABCDEF}.tas.bak",
    };
};

TEST_F(AppStartTest, FilesOfAKilledSessionAreSweptAtStartUp)
{
    const LeftFiles files(folder);
    std::vector<std::string> leftDuringRun;
    // Taken inside the driver, so the sweep must already have happened before the main window
    // runs.
    ASSERT_TRUE(RunProgram([&](QDialog&) { leftDuringRun = files.SessionFilesLeft(); }));
    EXPECT_EQ(leftDuringRun, std::vector<std::string>{});
    EXPECT_TRUE(files.OthersKept());
    EXPECT_TRUE(messages.requests.empty());
}

// A view that only notes whether it was handed a picture.
class ShownTarget : public IPreviewTarget {
public:
    // Latches true on the first non-null frame and stays true afterwards.
    void SetPreviewFrame(const QImage& frame) override { shown = shown || !frame.isNull(); }
    bool shown = false;
};

TEST_F(AppStartTest, PicturesOfAPreviewKilledWhileShowingWatermarksAreSweptAtStartUp)
{
    const TempDir media;
    const std::string clip = MakeMediaFixture(media, "grey.avi",
                                              "-f lavfi -i color=c=gray:size=320x240:rate=25:duration=2 -c:v mpeg4");
    ASSERT_FALSE(clip.empty());
    const std::string logo = media.file("logo.png");
    QImage picture(40, 30, QImage::Format_ARGB32);
    picture.fill(QColor(255, 0, 0, 128));  // with alpha: a picture and a mask
    ASSERT_TRUE(picture.save(QString::fromStdString(logo), "PNG"));
    const std::string line = "DirectShowSource(\"" + clip + "\")\r\r\n";
    // The script is written with its line ending "\r\r\n" followed by the string's terminating
    // null byte (size + 1).
    const std::string script = media.write("preview.tas", std::string(line.c_str(), line.size() + 1));

    // The edit dialog's output graph with an image watermark, playing.
    IEditGraph* graph = CreateGraph();
    // An enabled image watermark placed at (10,10), 40×30, over a crop of the full 320×240 frame.
    IFilterBase* image = CreateFilter(FILTER_IMAGE_WATERMARK);
    image->Enable(true);
    image->SetImage(logo);
    image->SetRect(10, 10, 40, 30);
    image->SetCropArea(0, 0, 320, 240);
    graph->AddFilter(image);
    ShownTarget view;
    auto player = std::make_unique<CPreviewPlayer>("null");
    player->PT_Init(100);
    player->PT_InitVideoPreview(&view, QRect(0, 0, 339, 219), graph);
    ASSERT_EQ(player->PT_Play(script, nullptr), 0) << player->LastError();
    // Waits up to 30 s for a frame to reach the view and for no edits to be pending, so the
    // watermark's pictures have been written.
    ASSERT_TRUE(ServeEventsUntil([&] { return view.shown && !player->EditsPending(); }, 30000));

    // The session is killed now: its pictures stay where they are until the next start.
    std::vector<std::string> shown;
    std::error_code error;
    // The error_code overloads end the loop instead of throwing when temp is missing.
    for (fs::directory_iterator it(folder.file("temp"), error), end; !error && it != end; it.increment(error))
        shown.push_back(it->path().string());
    // Each of the two files' names must appear in the graph the player applied, which ties them to
    // this preview.
    EXPECT_EQ(shown.size(), 2u) << "the picture and its mask, in the program folder's temp";
    for (const std::string& path : shown)
        EXPECT_NE(player->AppliedGraph().find(fs::path(path).filename().string()), std::string::npos) << path;
    // The player is still alive here, standing for the killed session; the new run must still
    // remove its pictures.
    ASSERT_TRUE(RunProgram([](QDialog&) {}));
    for (const std::string& path : shown)
        EXPECT_FALSE(fs::exists(path)) << path;

    // The player is reset before the graph and the filter it was playing through are destroyed.
    player.reset();
    DestoryGraph(graph);
    DestoryFilter(image);
}

TEST_F(AppStartTest, FilesAreKeptWhileAnotherInstanceRuns)
{
    const LeftFiles files(folder);
    {
        // Another running instance: a second lock of its own on the same file.
        InstanceLock other(folder.path());
        // A shared lock held by a second lock object on the same file stands for another running
        // instance, so this run sweeps nothing.
        ASSERT_TRUE(other.LockShared());
        std::vector<std::string> leftDuringRun;
        ASSERT_TRUE(RunProgram([&](QDialog&) { leftDuringRun = files.SessionFilesLeft(); }));
        EXPECT_EQ(leftDuringRun, files.session);
        // Nor at this instance's exit: the other one's pictures stay in "temp".
        EXPECT_EQ(files.SessionFilesLeft(), files.session);
        EXPECT_TRUE(fs::is_directory(folder.file("temp")));
    }
    // That instance has ended: the next start sweeps.
    ASSERT_TRUE(RunProgram([](QDialog&) {}));
    // Once other goes out of scope no lock remains, so this start sweeps the session files and
    // keeps the rest.
    EXPECT_EQ(files.SessionFilesLeft(), std::vector<std::string>{});
    EXPECT_TRUE(files.OthersKept());
}

TEST_F(AppStartTest, LockOfAKilledInstanceIsReleasedWithItsProcess)
{
    // A child process holds the lock, as a running instance does, then is killed.
    const LeftFiles files(folder);
    const std::string lockPath = folder.file(kInstanceLockFile);
    int ready[2];
    // The pipe lets the parent wait until the child reports whether it opened the lock file and
    // took a shared flock: 1 if both succeeded, 0 otherwise.
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    if (child == 0) {
        // Only system calls: the child of a threaded process.
        const int fd = open(lockPath.c_str(), O_RDONLY | O_CREAT, 0666);
        const char done = fd >= 0 && flock(fd, LOCK_SH) == 0 ? 1 : 0;
        if (write(ready[1], &done, 1) != 1)
            _exit(1);
        // pause keeps the child alive, and its lock held, until the signal arrives.
        pause();
        _exit(0);
    }
    ASSERT_GT(child, 0);
    char done = 0;
    ASSERT_EQ(read(ready[0], &done, 1), 1);
    ASSERT_EQ(done, 1);
    InstanceLock probe(folder.path());
    // LockAlone fails while the child's shared lock is held.
    EXPECT_FALSE(probe.LockAlone());  // the child runs

    // SIGKILL gives the child no chance to unlock; flock locks are released when the process's
    // descriptors close, and waitpid reaps the child before the run checks the sweep.
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    close(ready[0]);
    close(ready[1]);
    ASSERT_TRUE(RunProgram([](QDialog&) {}));
    EXPECT_EQ(files.SessionFilesLeft(), std::vector<std::string>{});
}

}  // namespace
