/*
 * Finds a DVD title set's files beside its information file and matches names without regard to
 * case. It lists the folder once into a map keyed by lower-case filename. CollectTitleVobs takes
 * the VTS_nn_ prefix from the information file's name and walks the numbered VOBs from 1.
 * FindTitleSetFile looks up the information file itself in the same map.
 */
#include "script/dvd_title_set.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>

namespace encoder {
namespace {

namespace fs = std::filesystem;

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// A bare filename has no parent path, so the current directory is listed instead.
fs::path FolderOf(const fs::path& file)
{
    return file.has_parent_path() ? file.parent_path() : fs::path(".");
}

// The regular files of a folder by lower-case name; false when it cannot be listed.
bool ListByLowerName(const fs::path& folder, std::map<std::string, fs::path>& files)
{
    std::error_code ec;
    // Listing stops at the first error, which makes the function return false. An error while
    // reading one entry's type only skips that entry.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code type_ec;
        if (it->is_regular_file(type_ec))
            files.emplace(Lower(it->path().filename().string()), it->path());
    }
    return !ec;
}

}  // namespace

bool IsDvdTitleSetPath(const std::string& path)
{
    return path.size() >= 4 && Lower(path.substr(path.size() - 4)) == ".ifo";
}

bool CollectTitleVobs(const std::string& ifo_path, std::vector<std::string>& vobs, std::string& message)
{
    vobs.clear();
    const fs::path ifo(ifo_path);
    const fs::path folder = FolderOf(ifo);

    // "vts_02_0.ifo" names title set 02; anything else means the first title set.
    std::string prefix = "vts_01_";
    const std::string name = Lower(ifo.filename().string());
    // "VTS_02_0.IFO" lowers to 12 characters and gives the prefix "vts_02_". "video_ts.ifo" is
    // also 12 characters but fails the "vts_" test, so it keeps "vts_01_".
    if (name.size() == 12 && name.compare(0, 4, "vts_") == 0 && std::isdigit(static_cast<unsigned char>(name[4])) &&
        std::isdigit(static_cast<unsigned char>(name[5])) && name[6] == '_')
        prefix = name.substr(0, 7);

    std::map<std::string, fs::path> by_lower_name;
    if (!ListByLowerName(folder, by_lower_name)) {
        message = "cannot list the DVD folder \"" + folder.string() + "\"";
        return false;
    }
    // Numbers are tried in order without zero padding, and the walk stops at the first gap: with
    // VOBs 1, 2 and 4 present, only 1 and 2 are collected.
    for (int n = 1; n < 100; ++n) {
        const auto found = by_lower_name.find(prefix + std::to_string(n) + ".vob");
        if (found == by_lower_name.end())
            break;
        vobs.push_back(found->second.string());
    }
    if (vobs.empty()) {
        message = "no title VOB files beside \"" + ifo_path + "\"";
        return false;
    }
    return true;
}

std::string FindTitleSetFile(const std::string& ifo_path)
{
    const fs::path ifo(ifo_path);
    std::map<std::string, fs::path> files;
    // A listing failure is not reported here. The lookup simply misses whatever was not listed,
    // and the result is then empty.
    ListByLowerName(FolderOf(ifo), files);
    const auto found = files.find(Lower(ifo.filename().string()));
    return found == files.end() ? std::string() : found->second.string();
}

}  // namespace encoder
