#include "dvd_source.h"

#include <cctype>
#include <optional>

#include "dvd_folder.h"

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
    std::string root;
    if (!GetDvdRoot(ifoPath, root))
        return -1;
    const std::optional<int> title = FindFirstTitleSetTitle(root);
    return title ? *title : -1;
}
