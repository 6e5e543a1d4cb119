/*
 * Implements the file dialogs over a replaceable service. The free functions forward to whatever
 * service the slot holds, which starts as the QFileDialog one. Both methods configure a
 * QFileDialog from the request through Prepare, set open or save mode, and run it modally, giving
 * an empty result when the dialog is not accepted.
 */
#include "services/file_dialog.h"

#include <QFileDialog>

#include "services/service_slot.h"

namespace {

// The default service lives at namespace scope, so the slot can return to it when a null service
// is installed.
QtFileDialogService g_qtService;
ServiceSlot<IFileDialogService> g_service(g_qtService);

void Prepare(QFileDialog& dialog, const FileDialogRequest& request)
{
    dialog.setWindowTitle(request.caption);
    // Empty request fields are skipped, leaving the dialog's own defaults in place instead of
    // setting empty values.
    if (!request.directory.isEmpty())
        dialog.setDirectory(request.directory);
    if (!request.filters.isEmpty())
        dialog.setNameFilters(request.filters);
    if (!request.defaultSuffix.isEmpty())
        dialog.setDefaultSuffix(request.defaultSuffix);
}

}  // namespace

QStringList QtFileDialogService::GetOpenFileNames(const FileDialogRequest& request)
{
    QFileDialog dialog(request.parent);
    Prepare(dialog, request);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(request.multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

QString QtFileDialogService::GetSaveFileName(const FileDialogRequest& request)
{
    QFileDialog dialog(request.parent);
    Prepare(dialog, request);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // An accepted dialog is also checked for an empty selection before first() is called.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

IFileDialogService* SetFileDialogService(IFileDialogService* service)
{
    return g_service.set(service);
}

QStringList GetOpenFileNames(const FileDialogRequest& request)
{
    return g_service.get().GetOpenFileNames(request);
}

QString GetSaveFileName(const FileDialogRequest& request)
{
    return g_service.get().GetSaveFileName(request);
}
