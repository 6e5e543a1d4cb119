#pragma once
// Placeholder until the controls' shell-open interface lands.
#include <QDesktopServices>
#include <QUrl>
inline bool ShellOpen(const QString& target)
{
    return QDesktopServices::openUrl(target.contains(QLatin1String("://")) ? QUrl(target) : QUrl::fromLocalFile(target));
}
