#pragma once
// Writes the shipped skin into a program folder: every picture of the skin table, and the format
// menu icons that the format table names.

#include <QString>
#include <QStringList>

// Each failure (a table that cannot be read, a file that cannot be written) adds a line to errors;
// the result is whether there was none.
bool GenerateSkinSet(const QString& programDir, const QString& videoFormatsPath, QStringList& errors);
