/*
 * Runs Go in a fixed order: existing outputs are renamed and their rows refreshed before anything
 * starts, then the player is stopped, then the progress dialog runs modally over the queue.
 */
#include "app/conversion_go.h"

#include <vector>

#include "app/conversion_queue.h"
#include "app/progress_dialog.h"
#include "services/modal_host.h"

void ConvertCheckedItems(const CListCtrlEx& list, QWidget* parent, const GoHooks& hooks)
{
    const std::vector<IVideoTask*> queue = CollectCheckedTasks(list);
    for (IVideoTask* task : RenameExistingOutputs(queue, CollectOutputNames(list))) {
        if (hooks.refreshRow)
            hooks.refreshRow(task);
    }
    if (hooks.stopPlayer)
        hooks.stopPlayer();
    CProgressDlg dialog(queue, parent);
    dialog.SetOutputChangedHook(hooks.refreshRow);
    RunModal(dialog);
}
