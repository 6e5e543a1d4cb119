#pragma once
// The Open and Save file dialogs. Windows ask through these functions; tests install a service
// that records the requests and gives scripted answers.

#include <QString>
#include <QStringList>

class QWidget;

struct FileDialogRequest {
    QWidget* parent = nullptr;
    QString caption;
    QString directory;      // the folder (or file) the dialog starts in; empty: the dialog's choice
    QStringList filters;    // "label (*.a *.b)", first one selected
    QString defaultSuffix;  // Save: added to a name typed without an extension
    bool multiple = false;  // Open: several files may be chosen
};

class IFileDialogService {
public:
    virtual ~IFileDialogService() = default;
    // The chosen existing files, in the dialog's order; empty when cancelled.
    virtual QStringList GetOpenFileNames(const FileDialogRequest& request) = 0;
    // The chosen file (the dialog asks before an existing one is replaced); empty when cancelled.
    virtual QString GetSaveFileName(const FileDialogRequest& request) = 0;
};

// QFileDialog.
class QtFileDialogService : public IFileDialogService {
public:
    QStringList GetOpenFileNames(const FileDialogRequest& request) override;
    QString GetSaveFileName(const FileDialogRequest& request) override;
};

// Installs a service (null restores QtFileDialogService) and returns the one it replaces.
IFileDialogService* SetFileDialogService(IFileDialogService* service);

QStringList GetOpenFileNames(const FileDialogRequest& request);
QString GetSaveFileName(const FileDialogRequest& request);
