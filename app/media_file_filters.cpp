/*
 * Builds the add-files dialog's filter strings from one fixed table, in the table's order, so "All
 * Files" is the first entry the dialog offers.
 */
#include "app/media_file_filters.h"

namespace {

struct Filter {
    const char* label;
    const char* patterns;
};

// Patterns within one entry are separated by single spaces, the form the file dialog expects
// inside the parentheses.
const Filter kFilters[] = {
    {"All Files", "*"},
    {"High-definition Files", "*.ts *.m2ts *.tp *.trp"},
    {"AVI Video Files", "*.avi"},
    {"MPEG4 Files", "*.mp4"},
    {"MPEG Files", "*.mpg *.mpeg"},
    {"3GP Files", "*.3gp *.3g2"},
    {"Windows Media Video", "*.wmv *.asf"},
    {"Real Media Files", "*.rm *.rmvb"},
    {"Video CD Files", "*.dat"},
    {"Quick Time Files", "*.mov"},
    {"Flash Video Files", "*.flv"},
    {"MKV Files", "*.mkv"},
    {"Digital Video Files", "*.dv"},
    {"NUT Files", "*.nut"},
    {"Raw h.264 Video Files", "*.h264"},
    {"Nullsoft Stream Video", "*.nsv"},
    {"Unprotected VOB Files", "*.vob"},
    {"MPEG Audio Files", "*.mp3 *.m4a *.mp2 *.mpa"},
    {"Windows Media Audio Files", "*.wma"},
    {"Advanced Audio Coding Files", "*.aac"},
    {"Audio Code 3 Files", "*.ac3"},
    {"Mastroska Audio Files", "*.ogg"},
    {"Audio Interleave Files Formats", "*.aiff"},
    {"Real Audio Files", "*.ra *.ram"},
    {"TiVo Files", "*.tivo"},
};

}  // namespace

QStringList MediaFileFilters()
{
    QStringList filters;
    // Each entry becomes "label (patterns)": {"MPEG Files", "*.mpg *.mpeg"} gives "MPEG Files
    // (*.mpg *.mpeg)".
    for (const Filter& filter : kFilters)
        filters.append(
            QStringLiteral("%1 (%2)").arg(QString::fromUtf8(filter.label), QString::fromUtf8(filter.patterns)));
    return filters;
}
