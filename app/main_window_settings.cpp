// The settings command: the settings dialog edits the first selected item, and what it produced
// is then given to every selected item, each keeping what describes its own source.

#include "app/main_window.h"
#include "app/settings_dialog.h"
#include "controls/format_button.h"
#include "services/modal_host.h"

void CLumMediaDlg::OnSetting()
{
    std::vector<IVideoTask*> tasks;
    CollectSelectedTasks(tasks);
    if (tasks.empty())
        return;
    IVideoTask* first = tasks.front();
    COptionsDlg dialog(*first, catalogue_, this);
    if (RunModal(dialog) != QDialog::Accepted)
        return;

    const QString shownName = format_->text();
    const QString formatName = QString::fromStdString(first->GetFormatName());
    format_->SetCaption(formatName);
    format_->repaint();
    format_->update();
    ApplyProfileToSelection(first->GetFormatName(), dialog.SelectionProfile());
    if (shownName != formatName) {
        format_->setText(formatName);
        RetargetOutputs();
    }
    RefreshRow(first);
}

bool CLumMediaDlg::ApplyProfileToSelection(const std::string& formatName, const ConversionProfile& profile)
{
    const FormatItem& item = catalogue_.FindFormatItemByName(formatName);
    if (item.id == 0)
        return false;
    std::vector<IVideoTask*> tasks;
    CollectSelectedTasks(tasks);
    for (IVideoTask* task : tasks) {
        // The streams and the display aspect describe each row's own source.
        ConversionProfile own = profile;
        own.audio_tracks = task->GetProfile().audio_tracks;
        own.subtitle_tracks = task->GetProfile().subtitle_tracks;
        own.aspect_num = task->GetSourceProfile().aspect_num;
        own.aspect_den = task->GetSourceProfile().aspect_den;
        task->SetFormat(item.name, item.format, item.ext, item.vcodec, item.acodec);
        task->SetProfile(own);
        task->ResolveOriginalSettings();
    }
    return true;
}
