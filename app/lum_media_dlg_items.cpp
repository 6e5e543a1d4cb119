// The main window's item commands: the list and its tasks, adding files, format choice, the
// output folder and the conversion.

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QStandardPaths>

#include "format_button.h"
#include "lum_media_dlg.h"
#include "product_info.h"
#include "shell_open.h"

void CLumMediaDlg::UpdateButtons() {}

void CLumMediaDlg::ClearList() {}

int CLumMediaDlg::SelectedTaskCount()
{
    return 0;
}

int CLumMediaDlg::TaskCount()
{
    return 0;
}

bool CLumMediaDlg::SingleSelectionEditable()
{
    return false;
}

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

void CLumMediaDlg::OnBnClickedSelectFormat() {}

void CLumMediaDlg::OnBnClickedBrowse() {}

void CLumMediaDlg::OnBnClickedOpen() {}

void CLumMediaDlg::OnBnClickedGo() {}

void CLumMediaDlg::OnBnClickedHome()
{
    ShellOpen(QString::fromUtf8(kHomePageUrl));
}

void CLumMediaDlg::OnProgress(IVideoTask*, float) {}

void CLumMediaDlg::OnFinished(IVideoTask*, bool) {}
