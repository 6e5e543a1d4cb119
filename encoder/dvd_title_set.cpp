/*
 * Finds the VOB files of the DVD title set that an .ifo path names. The folder is listed once into
 * a map keyed by lowercased names, so matching ignores case. Numbered VOBs are then picked up in
 * order until the first number that is missing.
 */
#include "dvd_title_set.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>

namespace encoder {
namespace {

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

}  // namespace

bool IsDvdTitleSetPath(const std::string& path)
{
    return path.size() >= 4 && Lower(path.substr(path.size() - 4)) == ".ifo";
}

bool CollectTitleVobs(const std::string& ifo_path, std::vector<std::string>& vobs, std::string& message)
{
    namespace fs = std::filesystem;
    vobs.clear();
    const fs::path ifo(ifo_path);
    // A bare file name is looked up in the current directory.
    const fs::path folder = ifo.has_parent_path() ? ifo.parent_path() : fs::path(".");

    // "vts_02_0.ifo" names title set 02; anything else means the first title set.
    std::string prefix = "vts_01_";
    const std::string name = Lower(ifo.filename().string());
    // The name is matched in lowercase, so "VTS_03_0.IFO" gives the prefix "vts_03_".
    if (name.size() == 12 && name.compare(0, 4, "vts_") == 0 && std::isdigit(static_cast<unsigned char>(name[4])) &&
        std::isdigit(static_cast<unsigned char>(name[5])) && name[6] == '_')
        prefix = name.substr(0, 7);

    std::map<std::string, fs::path> by_lower_name;
    std::error_code ec;
    // A listing error ends the loop and is reported below. An entry whose type cannot be read is
    // simply skipped.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code type_ec;
        if (it->is_regular_file(type_ec))
            by_lower_name.emplace(Lower(it->path().filename().string()), it->path());
    }
    if (ec) {
        message = "cannot list the DVD folder \"" + folder.string() + "\"";
        return false;
    }
    // Numbering starts at 1 and stops at the first gap: with _1, _2 and _4 present, only _1 and _2
    // are returned.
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

}  // namespace encoder
