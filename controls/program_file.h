#pragma once
// Paths of the files that lie in the program folder (skin pictures, tables).

#include <QString>

// The program folder, a '/', then the relative path ("images/Top.bmp"). False, with path
// untouched, when the program folder cannot be found.
bool ProgramFilePath(const QString& relative, QString& path);
