/*
 * Locates DVD-Video files by name without regard to case. FindNameNoCase tries the exact path
 * first and lists the folder only when that fails; every other function builds on it.
 * FindFirstTitleSetFile and FindDvdDiscFile first strip trailing slashes, then step into or out of
 * VIDEO_TS before searching.
 */
#include "engine/dvd_folder.h"

#include <filesystem>

#include <strings.h>

namespace fs = std::filesystem;

namespace {

constexpr int kMostTitleSetVobs = 10;  // VTS_01_0.VOB to VTS_01_9.VOB

std::string WithoutTrailingSlashes(std::string path)
{
    // The size > 1 test keeps a lone "/" intact, while "/dvd//" becomes "/dvd", so filename()
    // names the last folder instead of being empty.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

}  // namespace

std::string FindNameNoCase(const std::string& folder, const std::string& name)
{
    std::error_code ec;
    const fs::path exact = fs::path(folder) / name;
    if (fs::exists(exact, ec))
        return exact.string();
    // A listing error ends the loop with an empty result. When several case variants exist, the
    // first one the directory listing yields wins.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (strcasecmp(it->path().filename().c_str(), name.c_str()) == 0)
            return it->path().string();
    }
    return {};
}

std::string FindFirstTitleSetFile(const std::string& dvd_folder)
{
    if (dvd_folder.empty())
        return {};
    const std::string folder = WithoutTrailingSlashes(dvd_folder);
    std::string video_ts = folder;
    // A folder already named VIDEO_TS, in any case, is used as it is.
    if (strcasecmp(fs::path(folder).filename().c_str(), "VIDEO_TS") != 0)
        video_ts = FindNameNoCase(folder, "VIDEO_TS");
    std::error_code ec;
    if (video_ts.empty() || !fs::is_directory(video_ts, ec))
        return {};
    const std::string ifo = FindNameNoCase(video_ts, "VTS_01_0.IFO");
    return !ifo.empty() && fs::is_regular_file(ifo, ec) ? ifo : std::string();
}

std::string FindDvdDiscFile(const std::string& path, const std::string& name)
{
    fs::path root(WithoutTrailingSlashes(path));
    // Only these two spellings step up to the parent, matching the two subfolder names tried
    // below.
    if (root.filename() == "VIDEO_TS" || root.filename() == "video_ts")
        root = root.parent_path();
    for (const fs::path& folder : {root, root / "VIDEO_TS", root / "video_ts"}) {
        std::error_code ec;
        if (!fs::is_directory(folder, ec))
            continue;
        const std::string found = FindNameNoCase(folder.string(), name);
        if (!found.empty())
            return found;
    }
    return {};
}

std::vector<std::string> FindFirstTitleSetVobs(const std::string& folder)
{
    std::vector<std::string> vobs;
    // For example, with VTS_01_1 and VTS_01_2 present and VTS_01_3 missing, the run stops at n = 3
    // even if VTS_01_4 exists.
    for (int n = 0; n < kMostTitleSetVobs; ++n) {
        const std::string vob = FindNameNoCase(folder, "VTS_01_" + std::to_string(n) + ".VOB");
        std::error_code ec;
        if (!vob.empty() && fs::is_regular_file(vob, ec))
            vobs.push_back(vob);
        else if (n > 0)
            break;  // the menu VOB (0) is optional; the title's run ends at the first gap
    }
    return vobs;
}
