/*
 * Finds the program folder, either from a process-wide override or from the /proc/self/exe link,
 * and provides helpers that split paths at the last '/' and delete files in a folder by name
 * suffix. The override is read and written under one mutex, so it can be set from any thread. The
 * helpers return false when the path has no '/', leaving their output argument untouched.
 */
#include "common/app_path.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <mutex>
#include <system_error>

namespace {

std::mutex g_override_mutex;
// Empty means no override is set.
std::string g_override;

bool ProgramFolder(std::string& folder)
{
    {
        std::lock_guard lock(g_override_mutex);
        if (!g_override.empty()) {
            folder = g_override;
            return true;
        }
    }
    std::error_code ec;
    // If the link cannot be read, the function fails and leaves folder untouched.
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return false;
    const std::string path = exe.string();
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return false;
    // For example, "/opt/app/bin/tool" gives "/opt/app/bin"; an executable at the root gives "".
    folder = path.substr(0, slash);
    return true;
}

bool EndsWithNoCase(const std::string& text, const std::string& tail)
{
    if (tail.size() > text.size())
        return false;
    // Compares from the end, byte by byte, ignoring case, so "clip.AVI" ends with ".avi".
    return std::equal(tail.rbegin(), tail.rend(), text.rbegin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}

}  // namespace

void SetAppPathOverride(const std::string& folder)
{
    std::lock_guard lock(g_override_mutex);
    g_override = folder;
    // Trailing slashes are stripped but a lone "/" is kept, so "/opt/app//" becomes "/opt/app".
    while (g_override.size() > 1 && g_override.back() == '/')
        g_override.pop_back();
}

bool GetAppPath(std::string& folder)
{
    return ProgramFolder(folder);
}

bool GetAppPathWithSeparator(std::string& folder)
{
    std::string f;
    if (!ProgramFolder(f))
        return false;
    // An empty folder (an executable at the root) becomes "/".
    if (f.empty() || f.back() != '/')
        f += '/';
    folder = f;
    return true;
}

bool GetFileDir(const std::string& path, std::string& dir)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return false;
    dir = path.substr(0, slash);
    return true;
}

bool GetFileName(const std::string& path, std::string& name)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return false;
    name = path.substr(slash + 1);
    return true;
}

bool GetFileTitle(const std::string& path, std::string& title)
{
    std::string name;
    if (!GetFileName(path, name))
        return false;
    // Only the last dot is cut, so "a.tar.gz" gives "a.tar" and ".profile" gives "".
    const auto dot = name.rfind('.');
    title = dot == std::string::npos ? name : name.substr(0, dot);
    return true;
}

void DeleteFilesByExtension(const std::string& extension, const std::string& folder)
{
    std::error_code ec;
    // An error opening or advancing the iterator ends the loop quietly. Entries that are not
    // regular files or cannot be checked are skipped, and removal errors are ignored. The
    // extension is matched as a plain suffix of the file name.
    std::filesystem::directory_iterator it(folder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        std::error_code stat_ec;
        if (!it->is_regular_file(stat_ec) || stat_ec)
            continue;
        if (EndsWithNoCase(it->path().filename().string(), extension)) {
            std::error_code rm_ec;
            std::filesystem::remove(it->path(), rm_ec);
        }
    }
}
