// The main window's item list: one row per conversion item, each row owning its task; the enabled
// state of the commands that follow the list; removing and clearing rows; the list's notifications
// that feed the player panel; its context menu; and the window's own task callback.

#include <QCursor>
#include <QMenu>
#include <QSignalBlocker>

#include "app/app_ids.h"
#include "app/conversion_go.h"
#include "app/item_columns.h"
#include "app/item_texts.h"
#include "app/main_window.h"
#include "app/player_panel.h"
#include "common/duration_text.h"
#include "controls/alpha_button.h"
#include "controls/list_ctrl_tooltip.h"

namespace {

// Holds the list's notifications back while rows are filled or deleted; the caller refreshes once
// afterwards instead of once per cell.
class ListNotificationsHeld {
public:
    explicit ListNotificationsHeld(QTableWidget* list) : list_(list), selection_(list->selectionModel()) {}

private:
    QSignalBlocker list_;
    QSignalBlocker selection_;
};

IVideoTask* RowTask(const CListCtrl_ToolTip* list, int row)
{
    return static_cast<IVideoTask*>(list->GetItemData(row));
}

}  // namespace

void CLumMediaDlg::UpdateButtons()
{
    const QList<int> selected = fileList_->GetSelectedRows();
    settingLarge_->setEnabled(selected.size() == 1);
    setting_->setEnabled(selected.size() == 1);
    edit_->setEnabled(SingleSelectionEditable());
    bool anyChecked = false;
    for (int row = 0; row < fileList_->GetItemCount() && !anyChecked; ++row)
        anyChecked = fileList_->GetCheck(row);
    go_->setEnabled(anyChecked);
    remove_->setEnabled(!selected.isEmpty());
    fileList_->setVisible(fileList_->GetItemCount() > 0);
    clear_->setEnabled(HasTasks());
    if (commandsHeld_)
        for (QWidget* command : CommandWidgets())
            command->setEnabled(false);
}

bool CLumMediaDlg::InsertRow(IVideoTask* task)
{
    {
        const ListNotificationsHeld held(fileList_);
        const int row = fileList_->InsertItem(fileList_->GetItemCount(), QString::fromStdString(task->GetSourcePath()));
        if (row < 0)
            return false;
        fileList_->item(row, kItemNameColumn)->setIcon(listImage_);
        fileList_->SetCheck(row, true);
        FillRow(row, task);
    }
    // What the check of the new row notifies.
    OnLvnItemchangedFileList();
    return true;
}

void CLumMediaDlg::FillRow(int row, IVideoTask* task)
{
    const QSignalBlocker held(fileList_);
    fileList_->SetItemData(row, task);
    fileList_->SetItemText(row, kItemNameColumn, QString::fromStdString(task->GetSourcePath()));
    fileList_->SetItemText(row, kItemDurationColumn, QString::fromStdString(FormatDuration(task->GetDuration())));
    fileList_->SetItemText(row, kItemOutputFormatColumn, QString::fromStdString(task->GetFormatName()));
    fileList_->SetItemText(row, kItemOutputFileColumn, QString::fromStdString(task->GetOutputPath()));
    const std::string size = ItemEstimatedSizeText(task->EstimateOutputSize());
    fileList_->SetItemText(row, kItemSizeColumn, QString::fromStdString(size));
    fileList_->setFocus();
}

void CLumMediaDlg::RefreshRow(IVideoTask* task)
{
    const int row = fileList_->FindItemByData(task);
    if (row >= 0)
        FillRow(row, task);
}

void CLumMediaDlg::DeleteTask(IVideoTask* task)
{
    if (!task)
        return;
    // Nothing calls back into a window or dialog about a task that is going, and a running
    // conversion is told to quit rather than waited for.
    task->SetCallback(nullptr);
    if (task->Running())
        task->Stop();
    delete task;
}

void CLumMediaDlg::ClearList()
{
    player_->SetSource({}, nullptr);
    const ListNotificationsHeld held(fileList_);
    while (fileList_->GetItemCount() > 0) {
        DeleteTask(RowTask(fileList_, 0));
        fileList_->DeleteItem(0);
    }
}

int CLumMediaDlg::CollectSelectedTasks(std::vector<IVideoTask*>& tasks)
{
    tasks.clear();
    for (int row : fileList_->GetSelectedRows()) {
        if (IVideoTask* task = RowTask(fileList_, row))
            tasks.push_back(task);
    }
    return static_cast<int>(tasks.size());
}

void CLumMediaDlg::CollectAllTasks(std::vector<IVideoTask*>& tasks)
{
    tasks.clear();
    for (int row = 0; row < fileList_->GetItemCount(); ++row) {
        if (IVideoTask* task = RowTask(fileList_, row))
            tasks.push_back(task);
    }
}

bool CLumMediaDlg::HasTasks() const
{
    for (int row = 0; row < fileList_->GetItemCount(); ++row) {
        if (fileList_->GetItemData(row))
            return true;
    }
    return false;
}

bool CLumMediaDlg::SingleSelectionEditable()
{
    const QList<int> selected = fileList_->GetSelectedRows();
    if (selected.size() != 1)
        return false;
    IVideoTask* task = RowTask(fileList_, selected.first());
    return task && task->GetEditSettings() && task->GetEditSettings()->owner == task;
}

void CLumMediaDlg::SetPlayerPanel(IPlayerPanel* panel)
{
    if (!panel)
        panel = playerPanel_;
    player_ = panel ? panel : &playerStandIn_;
    ShowSelectionInPlayer();
}

void CLumMediaDlg::ShowSelectionInPlayer()
{
    const QList<int> selected = fileList_->GetSelectedRows();
    IVideoTask* task = selected.size() == 1 ? RowTask(fileList_, selected.first()) : nullptr;
    if (task)
        player_->SetSource(task->GetSourcePath(), task);
    else
        player_->SetSource({}, nullptr);
}

void CLumMediaDlg::OnLvnItemchangedFileList()
{
    UpdateButtons();
    // Playback already running goes on; the panel only learns what it would play next.
    ShowSelectionInPlayer();
    player_->UpdateControls();
}

void CLumMediaDlg::OnNMDblclkFileList()
{
    if (fileList_->GetSelectedRows().size() != 1)
        return;
    ShowSelectionInPlayer();
    player_->UpdateControls();
    player_->Play();
}

void CLumMediaDlg::OnNMRClickFileList(const QPoint&)
{
    std::unique_ptr<QMenu> menu = PrepareMenu(IDR_MENU_LIST);
    activateWindow();
    menu->exec(QCursor::pos());
}

void CLumMediaDlg::OnBnClickedRemove()
{
    // The panel lets go first, so it never holds the task of a deleted row.
    player_->SetSource({}, nullptr);
    {
        const ListNotificationsHeld held(fileList_);
        const QList<int> selected = fileList_->GetSelectedRows();
        for (auto row = selected.rbegin(); row != selected.rend(); ++row) {
            IVideoTask* task = RowTask(fileList_, *row);
            fileList_->DeleteItem(*row);
            DeleteTask(task);
        }
    }
    player_->Stop();
    player_->EnablePlay(false);
    UpdateButtons();
}

void CLumMediaDlg::OnBnClickedClear()
{
    ClearList();
    player_->Stop();
    player_->EnablePlay(false);
    UpdateButtons();
}

void CLumMediaDlg::OnBnClickedGo()
{
    GoHooks hooks;
    hooks.stopPlayer = [this] {
        player_->Stop();
        player_->EnablePlay(false);
    };
    hooks.refreshRow = [this](IVideoTask* task) { RefreshRow(task); };
    ConvertCheckedItems(*fileList_, this, hooks);
}

void CLumMediaDlg::OnProgress(IVideoTask*, float fraction)
{
    // Called on the encoder's reader thread: the window is changed on its own thread.
    const QString title = QString::fromStdString(ProgressTitle(fraction));
    QMetaObject::invokeMethod(
        this, [this, title] { setWindowTitle(title); }, Qt::QueuedConnection);
}

void CLumMediaDlg::OnFinished(IVideoTask*, bool) {}
