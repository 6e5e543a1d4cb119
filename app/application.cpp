#include "app/application.h"

#include <string>

#include "app/app_skin_failure.h"
#include "app/font_start.h"
#include "app/instance_lock.h"
#include "app/main_window.h"
#include "app/media_library_failure.h"
#include "app/temp_folder.h"
#include "common/app_path.h"
#include "common/log_file.h"
#include "engine/media_library.h"
#include "engine/task_files.h"
#include "services/message_box.h"
#include "services/modal_host.h"

namespace {

AppSkinFailureReporter g_skinFailureReporter;

constexpr long kLogFileMaxSize = 10485760;
constexpr int kLogFileBackups = 5;

// What sessions leave in the program folder: their tasks' files and the edit pages' pictures.
void SweepSessionFiles(const std::string& folder)
{
    DeleteLeftTaskFiles(folder);
    RemoveTempFolder();
}

}  // namespace

CLumMediaApp::CLumMediaApp()
{
    SetSkinFailureReporter(&g_skinFailureReporter);
    SetMediaLibraryReporter(&ShowMediaLibraryFailure);
}

CLumMediaApp::~CLumMediaApp()
{
    SetMediaLibraryReporter(nullptr);
    SetSkinFailureReporter(nullptr);
}

bool CLumMediaApp::InitInstance()
{
    std::string folder;
    if (!GetAppPath(folder))
        return true;
    // A log that cannot be opened only means conversions log nowhere.
    InitLogFileAppender(folder + "/LogFile.log", kLogFileMaxSize, kLogFileBackups, true);
    // Before "temp" is made: an instance that is alone at its exit removes it.
    InstanceLock instances(folder);
    if (instances.LockAlone())
        SweepSessionFiles(folder);  // no other instance runs: all of it is a killed session's
    instances.LockShared();
    if (!CreateTempFolder()) {
        ShowMessageBox(nullptr, QString::fromUtf8(kReadOnlyDiskText), MessageIcon::Warning);
        return true;
    }
    // The window's first text would otherwise read the font configuration a second time.
    AwaitFontConfiguration();
    {
        CLumMediaDlg mainWindow;
        RunModal(mainWindow);
        mainWindow.DestroyWindow();
        // The window's tasks are gone with it; another running instance still needs its files.
        if (instances.LockAlone())
            SweepSessionFiles(folder);
    }
    return false;
}
