/*
 * One process-wide opener, replaceable for tests, receives every non-blank target; the default
 * resolves it to a URL against the current folder.
 */
#include "controls/shell_open.h"

#include <QDesktopServices>
#include <QDir>

namespace {

DesktopShellOpener defaultOpener;
ShellOpener* currentOpener = &defaultOpener;

}  // namespace

QUrl ShellTargetUrl(const QString& target)
{
    return QUrl::fromUserInput(target.trimmed(), QDir::currentPath());
}

bool DesktopShellOpener::Open(const QString& target)
{
    const QUrl url = ShellTargetUrl(target);
    return url.isValid() && QDesktopServices::openUrl(url);
}

ShellOpener* SetShellOpener(ShellOpener* opener)
{
    ShellOpener* previous = currentOpener;
    currentOpener = opener ? opener : &defaultOpener;
    return previous;
}

bool ShellOpen(const QString& target)
{
    // A target of blanks only gives false without reaching the opener.
    if (target.trimmed().isEmpty())
        return false;
    return currentOpener->Open(target);
}
