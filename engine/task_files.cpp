/*
 * Names and deletes per-task temporary files: each task draws a random GUID, builds its file paths
 * from it in the program folder, and its destructor removes them; left-over files of that form can
 * be swept from a folder.
 */
#include "engine/task_files.h"

#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>

#include "common/app_path.h"
#include "script/track_file.h"

std::string NewGuidText()
{
    std::random_device random;
    unsigned char bytes[16];
    for (size_t i = 0; i < sizeof bytes; i += 4) {
        // Each draw fills four bytes, lowest byte first; four draws fill all sixteen.
        const uint32_t word = random();
        for (size_t k = 0; k < 4; ++k)
            bytes[i + k] = static_cast<unsigned char>(word >> (8 * k));
    }
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);  // variant 1
    static const char kHex[] = "0123456789ABCDEF";
    std::string text = "{";
    for (size_t i = 0; i < sizeof bytes; ++i) {
        // Dashes before bytes 4, 6, 8 and 10 give the 8-4-4-4-12 digit groups.
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text += '-';
        text += kHex[bytes[i] >> 4];
        text += kHex[bytes[i] & 0x0F];
    }
    return text + "}";
}

namespace {

constexpr const char* kTaskFileExtensions[] = {".tas", encoder::kTrackFileExtension, ".sub", ".idx"};

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" with upper-case hex digits, as NewGuidText writes.
bool IsGuidText(const std::string& text)
{
    static const std::string kForm = "{........-....-....-....-............}";
    if (text.size() != kForm.size())
        return false;
    for (size_t i = 0; i < kForm.size(); ++i) {
        const char c = text[i];
        const bool hex = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
        // A dot in the form stands for one upper-case hex digit; every other character must match
        // exactly.
        if (kForm[i] == '.' ? !hex : c != kForm[i])
            return false;
    }
    return true;
}

bool IsTaskFileName(const std::string& name)
{
    // The last dot splits the name, so "{GUID}.x.tas" fails the GUID check.
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || !IsGuidText(name.substr(0, dot)))
        return false;
    for (const char* extension : kTaskFileExtensions) {
        if (name.compare(dot, std::string::npos, extension) == 0)
            return true;
    }
    return false;
}

}  // namespace

void DeleteLeftTaskFiles(const std::string& folder)
{
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        std::error_code type_ec;
        // Only regular files that are not symbolic links are removed; a failed type check counts
        // as not a file.
        const bool file = it->is_regular_file(type_ec) && !it->is_symlink(type_ec);
        if (file && IsTaskFileName(it->path().filename().string())) {
            std::error_code remove_ec;
            std::filesystem::remove(it->path(), remove_ec);
        }
    }
}

TaskFiles::TaskFiles() : guid_(NewGuidText()) {}

TaskFiles::~TaskFiles()
{
    std::string index_path;
    // The index shares the subtitle file's name: "{G}.sub" gives "{G}.idx", taking off the last
    // four characters.
    if (subtitle_path.size() > 4)
        index_path = subtitle_path.substr(0, subtitle_path.size() - 4) + ".idx";
    for (const std::string* path : {&track_path, &script_path, &subtitle_path, &index_path}) {
        if (!path->empty())
            std::remove(path->c_str());
    }
}

bool TaskFiles::GenerateFilePath(std::string& path, const std::string& extension) const
{
    std::string folder;
    if (!GetAppPath(folder))
        return false;
    path = folder + "/" + guid_ + extension;
    return true;
}

// Returns the position of the first track with selected set, for example 2 for unselected,
// unselected, selected.
int32_t FirstSelectedTrack(const std::vector<TrackChoice>& tracks, int32_t none)
{
    for (size_t i = 0; i < tracks.size(); ++i) {
        if (tracks[i].selected)
            return static_cast<int32_t>(i);
    }
    return none;
}
