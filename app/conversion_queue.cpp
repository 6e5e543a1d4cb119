/*
 * Collects a run's queue from the list rows, reading each row's item data as an IVideoTask
 * pointer, and renames outputs that already exist. RenameExistingOutputs grows names_in_use as it
 * goes, so two queued items never take the same fresh name.
 */
#include "app/conversion_queue.h"

#include <sys/stat.h>

#include "common/app_path.h"
#include "controls/list_ctrl_ex.h"
#include "engine/video_task.h"

namespace {

bool OutputExists(const std::string& path)
{
    struct stat st;
    // Because lstat is used, a dangling symbolic link still counts as an existing output; an empty
    // path counts as none.
    return !path.empty() && lstat(path.c_str(), &st) == 0;
}

}  // namespace

std::vector<IVideoTask*> CollectCheckedTasks(const CListCtrlEx& list)
{
    std::vector<IVideoTask*> tasks;
    for (int row = 0; row < list.GetItemCount(); ++row) {
        auto* task = static_cast<IVideoTask*>(list.GetItemData(row));
        if (task && list.GetCheck(row))
            tasks.push_back(task);
    }
    return tasks;
}

std::vector<std::string> CollectOutputNames(const CListCtrlEx& list)
{
    std::vector<std::string> names;
    for (int row = 0; row < list.GetItemCount(); ++row) {
        if (auto* task = static_cast<IVideoTask*>(list.GetItemData(row)))
            names.push_back(task->GetOutputPath());
    }
    return names;
}

std::vector<IVideoTask*> RenameExistingOutputs(const std::vector<IVideoTask*>& queue,
                                               std::vector<std::string> names_in_use)
{
    std::vector<IVideoTask*> renamed;
    for (IVideoTask* task : queue) {
        const std::string output = task->GetOutputPath();
        std::string folder;
        // A running task is left alone, as is one whose folder cannot be derived from its path.
        if (task->Running() || !OutputExists(output) || !GetFileDir(output, folder))
            continue;
        // An output at the root keeps the root as its folder (an empty folder names it beside the source).
        task->MakeOutputFilePath(folder.empty() ? "/" : folder, names_in_use);
        // Each new name is recorded before the next item is renamed, so later items cannot choose
        // it.
        names_in_use.push_back(task->GetOutputPath());
        renamed.push_back(task);
    }
    return renamed;
}
