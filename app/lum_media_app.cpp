/*
 * Runs the application. The constructor registers a file-scope skin-failure reporter and the
 * destructor unregisters it. InitInstance finds the program folder, opens a rotating log there,
 * creates the temporary folder, runs the main window modally, then tears the window down and
 * removes the temporary folder.
 */
#include "lum_media_app.h"

#include <string>

#include "app_path.h"
#include "app_skin_failure.h"
#include "log_file.h"
#include "lum_media_dlg.h"
#include "message_box.h"
#include "modal_host.h"
#include "temp_folder.h"

namespace {

AppSkinFailureReporter g_skinFailureReporter;

// Each log file is capped at 10485760 bytes (10 × 1024 × 1024), and five older files are kept.
constexpr long kLogFileMaxSize = 10485760;
constexpr int kLogFileBackups = 5;

}  // namespace

CLumMediaApp::CLumMediaApp()
{
    SetSkinFailureReporter(&g_skinFailureReporter);
}

CLumMediaApp::~CLumMediaApp()
{
    SetSkinFailureReporter(nullptr);
}

bool CLumMediaApp::InitInstance()
{
    std::string folder;
    if (!GetAppPath(folder))
        return true;
    // A log that cannot be opened only means conversions log nowhere.
    InitLogFileAppender(folder + "/LogFile.log", kLogFileMaxSize, kLogFileBackups, true);
    if (!CreateTempFolder()) {
        ShowMessageBox(nullptr, QString::fromUtf8(kReadOnlyDiskText), MessageIcon::Warning);
        return true;
    }
    {
        CLumMediaDlg mainWindow;
        RunModal(mainWindow);
        mainWindow.DestroyWindow();
        RemoveTempFolder();
    }
    return false;
}
