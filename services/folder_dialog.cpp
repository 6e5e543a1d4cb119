/*
 * Chooses a folder through a replaceable service, whose default is QFileDialog's folder chooser,
 * and normalises the answer to end in a single slash.
 */
#include "services/folder_dialog.h"

#include <QFileDialog>

#include "services/service_slot.h"

namespace {

QtFolderDialogService g_qtService;
ServiceSlot<IFolderDialogService> g_service(g_qtService);

}  // namespace

QString QtFolderDialogService::GetExistingDirectory(QWidget* owner, const QString& title, const QString& start)
{
    return QFileDialog::getExistingDirectory(owner, title, start, QFileDialog::ShowDirsOnly);
}

IFolderDialogService* SetFolderDialogService(IFolderDialogService* service)
{
    return g_service.set(service);
}

bool BrowseForFolder(QWidget* owner, std::string& folder, const QString& title, const QString& start)
{
    QString chosen = g_service.get().GetExistingDirectory(owner, title, start);
    if (chosen.isEmpty())
        return false;
    // Trailing slashes are trimmed while more than one character remains, then one is added back.
    // /a/b// becomes /a/b/, and a bare / stays /.
    while (chosen.size() > 1 && chosen.endsWith(QLatin1Char('/')))
        chosen.chop(1);
    if (!chosen.endsWith(QLatin1Char('/')))
        chosen += QLatin1Char('/');
    // The path is converted to UTF-8, and folder is written only on this path, so a cancel leaves
    // it unchanged.
    folder = chosen.toStdString();
    return true;
}
