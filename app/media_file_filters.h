#pragma once
// The filter list of the dialog that adds media files: each entry its label with the patterns it
// matches in parentheses, where the file dialog reads them. The dialog matches without regard to
// case, so "CLIP.AVI" is an AVI video file.

#include <QStringList>

QStringList MediaFileFilters();
