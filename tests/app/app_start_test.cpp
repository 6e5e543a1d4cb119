// Start-up and shut-down of the whole program: the application runs the main window through the
// modal host, as the program does.

#include <gtest/gtest.h>
#include <log4cplus/logger.h>

#include <QCoreApplication>
#include <filesystem>

#include "app_ids.h"
#include "app_path.h"
#include "catalogue_xml.h"
#include "control_event.h"
#include "control_id.h"
#include "control_messages.h"
#include "format_button.h"
#include "lum_log.h"
#include "lum_media_app.h"
#include "lum_media_dlg.h"
#include "test_program_folder.h"
#include "qt_printers.h"
#include "ui_recorders.h"
#include "xmenu_dlg.h"

namespace fs = std::filesystem;

namespace {

class AppStartTest : public ::testing::Test {
protected:
    ~AppStartTest() override { log4cplus::Logger::getRoot().removeAllAppenders(); }

    // Runs the program with a driver for its main window; false when the window never ran.
    bool RunProgram(ScriptedModalHost::Driver driver)
    {
        ScriptedModalHost host;
        host.drivers.push_back(std::move(driver));
        CLumMediaApp app;
        ended_early_ = app.InitInstance();
        return !host.runs.empty();
    }

    TestProgramFolder folder;
    MessageBoxRecorder messages;
    bool ended_early_ = false;
};

TEST_F(AppStartTest, RunCreatesTempAndLogThenCleansTempAndSavesTheChosenFormat)
{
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
    ASSERT_EQ(LoadUserProfile(name, folder.file("current_format.xml"), profile), ProfileLoadStatus::Loaded);
    EXPECT_EQ(name, chosen);
    EXPECT_NE(chosen, "MP4 H.264");  // the shipped file's format: the save did happen
}

TEST_F(AppStartTest, LogFileReceivesTheTasksErrors)
{
    ASSERT_TRUE(RunProgram([](QDialog&) {}));
    CLumLog log;
    log.WriteErrorLog("function: CGeneralTask::Start(), Running().");
    EXPECT_NE(ReadWholeFile(folder.file("LogFile.log")).find("CGeneralTask::Start()"), std::string::npos);
}

TEST_F(AppStartTest, TempFolderFromAnEarlierRunIsUsedAndKeptWhenItHoldsOtherFiles)
{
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
    const Case cases[] = {
        {"program folder gone", folder.file("gone")},
        {"program folder is a file", folder.file("current_format.xml")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages.requests.clear();
        SetAppPathOverride(c.programFolder);
        EXPECT_FALSE(RunProgram([](QDialog&) { ADD_FAILURE() << "the main window ran"; }));
        EXPECT_TRUE(ended_early_);
        ASSERT_EQ(messages.requests.size(), 1u);
        EXPECT_EQ(messages.requests[0].text,
                  QStringLiteral("This program is now running on a readonly disk, \n"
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
        ClearQuitRequest();
        ASSERT_EQ(messages.requests.size(), 1u);
        EXPECT_EQ(messages.requests[0].text, QString::fromUtf8(c.text));
        EXPECT_EQ(messages.requests[0].icon, MessageIcon::None);
        EXPECT_EQ(messages.requests[0].caption, QStringLiteral("QuorvanVideoConverter"));
        EXPECT_FALSE(fs::exists(broken.file("temp")));
    }
}

TEST_F(AppStartTest, MissingFirstTableLoadsNothingAfterItShowsNothingAndSavesNothing)
{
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
    folder.Write("current_format.xml", "<file_header>Something else</file_header>\n");
    ASSERT_TRUE(RunProgram([](QDialog& dialog) { EXPECT_TRUE(dialog.isVisible()); }));
    ASSERT_EQ(messages.requests.size(), 1u);
    EXPECT_EQ(messages.requests[0].text, QStringLiteral("Can't not recognize this file."));
}

TEST_F(AppStartTest, RememberedFormatThatNoLongerExistsGivesTheFirstFormat)
{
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

}  // namespace
