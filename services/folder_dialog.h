#pragma once
// The folder chooser. Windows ask through BrowseForFolder; tests install a service that records
// the requests and gives scripted answers.

#include <QString>
#include <string>

class QWidget;

class IFolderDialogService {
public:
    virtual ~IFolderDialogService() = default;
    // The chosen folder, empty when cancelled. start is the folder shown selected first (may be
    // empty).
    virtual QString GetExistingDirectory(QWidget* owner, const QString& title, const QString& start) = 0;
};

// QFileDialog in folder mode.
class QtFolderDialogService : public IFolderDialogService {
public:
    QString GetExistingDirectory(QWidget* owner, const QString& title, const QString& start) override;
};

// Installs a service (null restores QtFolderDialogService) and returns the one it replaces.
IFolderDialogService* SetFolderDialogService(IFolderDialogService* service);

// Lets the user pick a folder. True, with the folder's path ending in exactly one '/', when one was
// chosen; false, with folder untouched, when the user cancelled.
bool BrowseForFolder(QWidget* owner, std::string& folder, const QString& title, const QString& start = QString());
