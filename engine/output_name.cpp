#include "output_name.h"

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

std::string UniqueOutputPath(const std::string& folder, const std::string& title, const std::string& extension,
                             const std::vector<std::string>& names)
{
    const std::string stem = folder.empty() || folder.back() == '/' ? folder + title : folder + "/" + title;
    std::string candidate = stem + extension;
    for (int n = 1; IsOutputNameTaken(candidate, names); ++n)
        candidate = stem + "(" + std::to_string(n) + ")" + extension;
    return candidate;
}
