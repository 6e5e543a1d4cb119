// The main window's format choice and output folder: a format from the picker (or by id, for the
// one remembered from the last run) is applied to the selected items, and after every change of
// format or folder each item's output path is made again, unique in list order.

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QStandardPaths>

#include "app/main_window.h"
#include "common/product_info.h"
#include "controls/format_button.h"
#include "controls/format_picker/picker_popup.h"
#include "controls/list_ctrl_tooltip.h"
#include "controls/shell_open.h"
#include "services/folder_dialog.h"

void CLumMediaDlg::OnFormatCommand(int formatId)
{
    const FormatItem& item = catalogue_.FindFormatItemById(formatId);
    if (item.id == 0)
        return;
    ChooseFormat(item, true);
}

void CLumMediaDlg::OnFormatPicked(const FormatItem* item)
{
    if (item)
        OnApplyFormatItem(*item);
}

void CLumMediaDlg::OnApplyFormatItem(const FormatItem& item)
{
    ChooseFormat(item, false);
}

void CLumMediaDlg::ChooseFormat(const FormatItem& item, bool resetCurrentProfile)
{
    ApplyFormatToSelectedTasks(item);
    format_->setText(QString::fromStdString(item.name));
    format_->SetCaption(QString::fromStdString(item.name));
    format_->repaint();
    catalogue_.SetCurrentFormatName(item.name);
    // Only a format applied by id resets the profile that is saved at exit.
    if (resetCurrentProfile)
        catalogue_.ApplyFormatDefaults(item.name, catalogue_.current_profile);
    RetargetOutputs();
}

void CLumMediaDlg::ApplyFormatToSelectedTasks(const FormatItem& item)
{
    std::vector<IVideoTask*> tasks;
    CollectSelectedTasks(tasks);
    for (IVideoTask* task : tasks)
        ApplyFormatToTask(item, *task);
}

void CLumMediaDlg::ApplyFormatToTask(const FormatItem& item, IVideoTask& task)
{
    task.SetFormat(item.name, item.format, item.ext, item.vcodec, item.acodec);
    catalogue_.ApplyFormatDefaults(task.GetFormatName(), task.GetProfile());
    task.ResolveOriginalSettings();
}

void CLumMediaDlg::RetargetOutputs()
{
    if (outputFolder_.empty())
        return;
    std::vector<std::string> names;
    for (int row = 0; row < fileList_->GetItemCount(); ++row) {
        auto* task = static_cast<IVideoTask*>(fileList_->GetItemData(row));
        if (!task)
            continue;
        task->MakeOutputFilePath(outputFolder_, names);
        FillRow(row, task);
        names.push_back(task->GetOutputPath());
    }
}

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

bool CLumMediaDlg::OnBrowseOutputFolder()
{
    const QString current = QString::fromStdString(outputFolder_);
    if (!BrowseForFolder(this, outputFolder_, QStringLiteral("Select Output Directory"), current))
        return false;
    outputEdit_->setText(QString::fromStdString(outputFolder_));
    return true;
}

void CLumMediaDlg::OnBnClickedBrowse()
{
    OnBrowseOutputFolder();
    // Also after a cancel: files may have appeared in the folder since the paths were made.
    RetargetOutputs();
}

void CLumMediaDlg::OnBnClickedOpen()
{
    ShellOpen(QString::fromStdString(outputFolder_));
}

void CLumMediaDlg::OnBnClickedSelectFormat()
{
    // Opens upwards: the picker's bottom edge on the button's top edge, left edges aligned.
    const QPoint buttonTopLeft = format_->mapToGlobal(QPoint(0, 0));
    if (!ReadyPicker())
        return;
    picker_->move(buttonTopLeft.x(), buttonTopLeft.y() - picker_->height());
    picker_->show();
}

void CLumMediaDlg::OnBnClickedHome()
{
    ShellOpen(QString::fromUtf8(kHomePageUrl));
}

void CLumMediaDlg::OnStopAllTasks()
{
    std::vector<IVideoTask*> tasks;
    CollectAllTasks(tasks);
    for (IVideoTask* task : tasks) {
        if (task->Running())
            task->Stop();
    }
}
