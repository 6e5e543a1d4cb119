#include "common/output_name.h"

#include <limits.h>
#include <sys/stat.h>

#include <algorithm>

bool IsOutputNameTaken(const std::string& path, const std::vector<std::string>& names)
{
    if (std::find(names.begin(), names.end(), path) != names.end())
        return true;
    // Any entry counts, readable or not, so an existing file is never overwritten. A name that
    // cannot be looked up at all is not taken, or the numbering would never end.
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

std::string Utf8Prefix(const std::string& text, size_t limit)
{
    if (text.size() <= limit)
        return text;
    size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

std::string FitFileName(const std::string& title, const std::string& suffix)
{
    const size_t room = suffix.size() < NAME_MAX ? NAME_MAX - suffix.size() : 0;
    return Utf8Prefix(title, room) + suffix;
}

std::string UniqueOutputPath(const std::string& folder, const std::string& title, const std::string& extension,
                             const std::vector<std::string>& names)
{
    const std::string dir = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    std::string candidate = dir + FitFileName(title, extension);
    for (int n = 1; IsOutputNameTaken(candidate, names); ++n)
        candidate = dir + FitFileName(title, "(" + std::to_string(n) + ")" + extension);
    return candidate;
}
