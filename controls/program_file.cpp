/*
 * Joins the program folder, which GetAppPathWithSeparator returns ending in its separator, to a
 * relative path.
 */
#include "controls/program_file.h"

#include <string>

#include "common/app_path.h"

bool ProgramFilePath(const QString& relative, QString& path)
{
    std::string folder;
    if (!GetAppPathWithSeparator(folder))
        return false;
    path = QString::fromStdString(folder) + relative;
    return true;
}
