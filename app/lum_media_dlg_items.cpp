// The main window's item commands: the list and its tasks, adding files, format choice, the
// output folder and the conversion. The handlers with empty bodies are the places where adding
// and removing items, the settings and edit dialogs, the output folder commands and the
// conversion queue come in; until then their buttons and menu items do nothing.

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QStandardPaths>

#include "format_button.h"
#include "list_ctrl_tooltip.h"
#include "lum_media_dlg.h"
#include "product_info.h"
#include "alpha_button.h"
#include "conversion_go.h"
#include "shell_open.h"
#include "xmenu_dlg.h"

// Recomputes the buttons from the list. Both Setting buttons need exactly one selected row, and
// Edit needs SingleSelectionEditable. Go needs at least one checked row, and the scan stops at the
// first one found. Remove needs any selection, and Clear needs any row with a task. The list
// itself is hidden while it has no rows.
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
}

// Always removes row 0 until none is left, so indices never shift under the loop. Each task is
// detached from its callback before it is deleted. A row without a task is deleted too, since
// deleting null does nothing.
void CLumMediaDlg::ClearList()
{
    while (fileList_->GetItemCount() > 0) {
        auto* task = static_cast<IVideoTask*>(fileList_->GetItemData(0));
        if (task)
            task->SetCallback(nullptr);
        delete task;
        fileList_->DeleteItem(0);
    }
}

int CLumMediaDlg::CollectSelectedTasks(std::vector<IVideoTask*>& tasks)
{
    tasks.clear();
    for (int row : fileList_->GetSelectedRows()) {
        if (auto* task = static_cast<IVideoTask*>(fileList_->GetItemData(row)))
            tasks.push_back(task);
    }
    return static_cast<int>(tasks.size());
}

void CLumMediaDlg::CollectAllTasks(std::vector<IVideoTask*>& tasks)
{
    tasks.clear();
    for (int row = 0; row < fileList_->GetItemCount(); ++row) {
        if (auto* task = static_cast<IVideoTask*>(fileList_->GetItemData(row)))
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

// Edit settings count only when their owner is the task itself; settings owned by anything else
// leave Edit disabled.
bool CLumMediaDlg::SingleSelectionEditable()
{
    const QList<int> selected = fileList_->GetSelectedRows();
    if (selected.size() != 1)
        return false;
    auto* task = static_cast<IVideoTask*>(fileList_->GetItemData(selected.first()));
    return task && task->GetEditSettings() && task->GetEditSettings()->owner == task;
}

// An unknown id yields an item whose id is 0, and then nothing changes. Unlike OnApplyFormatItem,
// this path also resets the current profile to the format's defaults.
void CLumMediaDlg::OnFormatCommand(int formatId)
{
    const FormatItem& item = catalogue_.FindFormatItemById(formatId);
    if (item.id == 0)
        return;
    ApplyFormatToSelectedTasks(item);
    format_->setText(QString::fromStdString(item.name));
    format_->SetCaption(QString::fromStdString(item.name));
    catalogue_.SetCurrentFormatName(item.name);
    // Only a format applied by id resets the profile that is saved at exit.
    catalogue_.ApplyFormatDefaults(item.name, catalogue_.current_profile);
    RetargetOutputs();
}

// Reached from the picker's selection event in event(); a null item is ignored.
void CLumMediaDlg::OnFormatPicked(const FormatItem* item)
{
    if (item)
        OnApplyFormatItem(*item);
}

void CLumMediaDlg::OnApplyFormatItem(const FormatItem& item)
{
    ApplyFormatToSelectedTasks(item);
    format_->setText(QString::fromStdString(item.name));
    format_->SetCaption(QString::fromStdString(item.name));
    catalogue_.SetCurrentFormatName(item.name);
    RetargetOutputs();
}

void CLumMediaDlg::ApplyFormatToSelectedTasks(const FormatItem&) {}

void CLumMediaDlg::RetargetOutputs() {}

// The output folder is the user's Documents location plus the product name, created when missing,
// and stored with a trailing '/'. If there is no Documents location, both the folder and the edit
// box keep their previous contents.
void CLumMediaDlg::SetDefaultOutputFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty())
        return;
    const QString folder = documents + QLatin1Char('/') + QString::fromUtf8(kProductName);
    if (!QFileInfo::exists(folder))
        QDir().mkpath(folder);
    outputFolder_ = (folder + QLatin1Char('/')).toStdString();
    outputEdit_->setText(QString::fromStdString(outputFolder_));
}

void CLumMediaDlg::OnAddFiles() {}

void CLumMediaDlg::OnBnClickedRemove() {}

void CLumMediaDlg::OnBnClickedClear() {}

void CLumMediaDlg::OnCustomize() {}

void CLumMediaDlg::OnSetting() {}

void CLumMediaDlg::OnBnClickedSelectFormat()
{
    // Opens upwards: the picker's bottom edge on the button's top edge, left edges aligned.
    const QPoint buttonTopLeft = format_->mapToGlobal(QPoint(0, 0));
    picker_->move(buttonTopLeft.x(), buttonTopLeft.y() - picker_->height());
    picker_->show();
}

void CLumMediaDlg::OnBnClickedBrowse() {}

void CLumMediaDlg::OnBnClickedOpen() {}

// Converts the checked rows. The hook lets the conversion write a task's output path into the
// row's column 2. A task no longer found in the list gives row -1 and is skipped.
void CLumMediaDlg::OnBnClickedGo()
{
    GoHooks hooks;
    hooks.refreshRow = [this](IVideoTask* task) {
        const int row = fileList_->FindItemByData(task);
        if (row >= 0)
            fileList_->SetItemText(row, 2, QString::fromStdString(task->GetOutputPath()));
    };
    ConvertCheckedItems(*fileList_, this, hooks);
}

void CLumMediaDlg::OnBnClickedHome()
{
    ShellOpen(QString::fromUtf8(kHomePageUrl));
}

void CLumMediaDlg::OnProgress(IVideoTask*, float) {}

void CLumMediaDlg::OnFinished(IVideoTask*, bool) {}
