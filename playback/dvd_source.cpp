#include "playback/dvd_source.h"

#include <cctype>
#include <optional>

#include "common/app_path.h"
#include "engine/dvd_folder.h"

bool IsDvdTitleSetPath(const std::string& path)
{
    if (path.size() < 3)
        return false;
    const std::string tail = path.substr(path.size() - 3);
    return std::tolower(static_cast<unsigned char>(tail[0])) == 'i' &&
           std::tolower(static_cast<unsigned char>(tail[1])) == 'f' &&
           std::tolower(static_cast<unsigned char>(tail[2])) == 'o';
}

DvdPlayback DvdPlaybackFor(const std::string& ifoPath, int title)
{
    const size_t slash = ifoPath.find_last_of('/');
    DvdPlayback playback;
    playback.device = slash == std::string::npos ? "." : slash == 0 ? "/" : ifoPath.substr(0, slash);
    playback.url = "dvd://" + std::to_string(title);
    return playback;
}

int DvdTitleOfTitleSet(const std::string& ifoPath)
{
    // Through the folder that holds the information file, whatever the case of its name.
    std::string folder;
    if (!GetFileDir(ifoPath, folder))
        return -1;
    const std::optional<int> title = FindFirstTitleSetTitle(folder);
    return title ? *title : -1;
}
