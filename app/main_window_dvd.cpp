// The DVD folder command: title set 1 of a picked DVD-Video folder becomes one item, named by its
// information file.

#include <filesystem>

#include "app/main_window.h"
#include "engine/dvd_folder.h"
#include "engine/task_factory.h"
#include "services/folder_dialog.h"
#include "services/message_box.h"

namespace {

constexpr const char* kInvalidDvdMessage =
    "The selected directory is a invalid DVD video disk directory, please choose another one.";
constexpr const char* kAlreadyInListMessage = "The file is already in the list!";

// The path with links, "." and ".." resolved, so one disc reached two ways is one item.
std::string ResolvedPath(const std::string& path)
{
    std::error_code ec;
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(path, ec);
    return ec ? path : resolved.string();
}

}  // namespace

void CLumMediaDlg::OnAddDvd()
{
    if (commandsHeld_)
        return;  // an add is under way
    std::string folder;
    if (!BrowseForFolder(this, folder, QStringLiteral("Select DVD Folder")))
        return;
    const std::string ifo = FindFirstTitleSetFile(folder);
    if (ifo.empty()) {
        ShowMessageBox(this, QString::fromUtf8(kInvalidDvdMessage), MessageIcon::Warning);
        return;
    }
    const std::string resolved = ResolvedPath(ifo);
    std::vector<IVideoTask*> tasks;
    CollectAllTasks(tasks);
    for (IVideoTask* task : tasks) {
        if (ResolvedPath(task->GetSourcePath()) == resolved) {
            ShowMessageBox(this, QString::fromUtf8(kAlreadyInListMessage), MessageIcon::Warning);
            return;
        }
    }
    HoldCommands(true);
    addAbandoned_ = false;
    ShowLoadWindow(QString::fromStdString(ifo));
    RepaintLoadWindowNow();
    if (!AddFile(ifo, kDvdFolderTask) && !addAbandoned_)
        ShowMessageBox(this, QString::fromUtf8(kInvalidDvdMessage) + QLatin1Char('\n'), MessageIcon::Warning);
    HideLoadWindow();
    HoldCommands(false);
}
