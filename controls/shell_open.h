#pragma once
// Opening a file, folder or web address with the desktop's default handler. Windows of the program
// go through this interface so that tests can install an opener of their own.

#include <QString>
#include <QUrl>

class ShellOpener {
public:
    virtual ~ShellOpener() = default;
    // Hands the target to its handler; false when none took it.
    virtual bool Open(const QString& target) = 0;
};

// Opens addresses ("https://...", "www.example.com") and local paths through QDesktopServices.
class DesktopShellOpener : public ShellOpener {
public:
    bool Open(const QString& target) override;
};

// The address the desktop opener hands on: an absolute path, or a relative path that exists in the
// current folder, as a local file; anything else as a web address ("www.example.com" as http).
QUrl ShellTargetUrl(const QString& target);

// Installs an opener (null restores the default) and returns the one it replaces.
ShellOpener* SetShellOpener(ShellOpener* opener);
// Opens the target with the installed opener; an empty target opens nothing and gives false.
bool ShellOpen(const QString& target);
