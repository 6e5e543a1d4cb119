// The edit command: the edit dialog for the only selected item, whose row shows the edits once the
// dialog ends with OK.

#include "app/main_window.h"
#include "edit/edit_dialog.h"
#include "services/modal_host.h"

void CLumMediaDlg::SetPreviewPlayerFactory(std::function<std::unique_ptr<IPreviewPlayer>()> factory)
{
    previewPlayerFactory_ = std::move(factory);
}

void CLumMediaDlg::OnBnClickedEdit()
{
    // The button and both menu entries are disabled otherwise; the command may still arrive.
    if (!SingleSelectionEditable())
        return;
    std::vector<IVideoTask*> tasks;
    CollectSelectedTasks(tasks);
    if (tasks.size() != 1)
        return;
    IVideoTask* task = tasks.front();
    CEditDlg dialog(task->GetEditSettings(), task->GetSourcePath(), task->GetScriptPath(), this,
                    previewPlayerFactory_ ? previewPlayerFactory_ : DefaultPreviewPlayerFactory());
    if (RunModal(dialog) == QDialog::Accepted)
        RefreshRow(task);
}
