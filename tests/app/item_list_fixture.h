/*
 * Clips are generated once per suite into a shared TempDir, while each test constructs its own
 * window and may replace it through OpenWindow. AddByDialog queues the file dialog's answer before
 * issuing the Add command, so the recorder already holds the path when the dialog is asked. Output
 * and CurrentExt read the window's folder and format at the moment they are called, so expected
 * paths follow later changes to either.
 */
#pragma once
// A main window on a temporary program folder with generated clips to add, and recorders for its
// message boxes and file dialog.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <memory>
#include <string>

#include "app/app_ids.h"
#include "app/main_window.h"
#include "controls/control_id.h"
#include "controls/list_ctrl_tooltip.h"
#include "tests/app/main_window_driver.h"
#include "tests/app/test_program_folder.h"
#include "tests/support/media_fixtures.h"
#include "tests/support/skin_failure_recorder.h"
#include "tests/support/ui_recorders.h"

class ItemListFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        clips = std::make_unique<TempDir>();
        videoClip = MakeMediaFixture(*clips, "video.avi", kClipWithAudio);
        toneClip = MakeMediaFixture(*clips, "tone.wav", kToneOnly);
        // Four kilobytes of 'x' under a clip's extension: a file that exists but holds nothing to
        // decode.
        junkAvi = clips->write("junk.avi", std::string(4096, 'x'));
    }
    static void TearDownTestSuite() { clips.reset(); }

    ItemListFixture() { OpenWindow(); }

    void OpenWindow()
    {
        // With window still holding the old dialog, make_unique below would destroy it only after
        // the new one is built.
        if (window)
            window->DestroyWindow();
        window = std::make_unique<CLumMediaDlg>();
        window->show();
        QCoreApplication::processEvents();
        // Fetched again each time, since the previous list belonged to the window just replaced.
        list = FileList(*window);
    }

    void SetUp() override
    {
        // An empty path means the suite setup produced no clip, and every test stops here.
        ASSERT_FALSE(videoClip.empty());
        ASSERT_FALSE(toneClip.empty());
    }

    template <typename T = QWidget>
    T* Control(int id) const
    {
        return qobject_cast<T*>(FindControlById(window.get(), id));
    }
    bool Enabled(int id) const { return Control(id)->isEnabled(); }

    // The Add command with the file chosen in its dialog.
    void AddByDialog(const std::string& path)
    {
        files.openAnswers.push_back({QString::fromStdString(path)});
        window->OnCommand(ID_FILES_ADD);
    }
    std::string Output(const std::string& name) const { return window->outputFolder() + name; }
    std::string CurrentExt() const { return window->catalogue().FindCurrentFormat().ext; }

    static inline std::unique_ptr<TempDir> clips;
    static inline std::string videoClip;
    static inline std::string toneClip;
    static inline std::string junkAvi;

    TestProgramFolder folder;
    SkinFailureRecorder failures;
    MessageBoxRecorder messages;
    FileDialogRecorder files;
    std::unique_ptr<CLumMediaDlg> window;
    CListCtrl_ToolTip* list = nullptr;
};
