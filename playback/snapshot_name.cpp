/*
 * Builds snapshot paths from a folder and a local time, then probes the filesystem for the first
 * of those paths that names nothing. The probe counts anything present as taken, so no existing
 * file is replaced. A free name is only free at the moment of the check, since nothing here
 * creates the file.
 */
#include "playback/snapshot_name.h"

#include <filesystem>
#include <system_error>

namespace {

// symlink_status does not follow links, so a dangling link counts as taken; an error other than
// not-found gives type none, which also counts as taken.
bool NamesAFile(const std::string& path)
{
    std::error_code error;
    return std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::not_found;
}

}  // namespace

std::string SnapshotBaseName(const std::string& folder, const std::tm& localTime)
{
    return folder + std::to_string(localTime.tm_year + 1900) + std::to_string(localTime.tm_mon + 1) +
           std::to_string(localTime.tm_mday) + std::to_string(localTime.tm_hour) + std::to_string(localTime.tm_min) +
           std::to_string(localTime.tm_sec) + ".png";
}

std::string FirstFreeSnapshotPath(const std::string& path)
{
    if (!NamesAFile(path))
        return path;
    const std::string extension = ".png";
    // Only a literal ".png" ending is split off. "a.png" yields stem "a" and tail ".png", while
    // "a" yields stem "a" and an empty tail.
    const bool hasExtension = path.size() >= extension.size() &&
                              path.compare(path.size() - extension.size(), extension.size(), extension) == 0;
    const std::string stem = hasExtension ? path.substr(0, path.size() - extension.size()) : path;
    const std::string tail = hasExtension ? extension : "";
    // For a taken "a.png" this tries "a(1).png", "a(2).png" and so on; for "a" it tries "a(1)".
    // The loop ends only when a candidate is free.
    for (int number = 1;; ++number) {
        const std::string candidate = stem + "(" + std::to_string(number) + ")" + tail;
        if (!NamesAFile(candidate))
            return candidate;
    }
}

std::string MakeSnapshotFileName(const std::string& folder, const std::tm& localTime)
{
    return FirstFreeSnapshotPath(SnapshotBaseName(folder, localTime));
}
