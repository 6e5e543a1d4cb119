#include "script/track_file.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

namespace encoder {
namespace {

constexpr size_t kMediaFileSize = 8;
constexpr size_t kDvdFileSize = 24;

bool IsKnownSize(size_t size)
{
    return size == kMediaFileSize || size == kDvdFileSize;
}

// Undoes the text stream's line-end translation: every 0x0A was written after an added 0x0D.
std::string UndoTextMode(const std::string& bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            continue;
        out.push_back(bytes[i]);
    }
    return out;
}

std::optional<int> Choice(int32_t count, int32_t index)
{
    if (count <= 0 || index < 0 || index >= count)
        return std::nullopt;
    return index;
}

}  // namespace

std::string TrackFilePathFor(const std::string& script_path)
{
    return std::filesystem::path(script_path).replace_extension(".ast").string();
}

bool DecodeTrackFile(const std::string& bytes, TrackSelection& selection, std::string& message)
{
    // A file of a known size was written without translation: translation only adds bytes.
    std::string raw = IsKnownSize(bytes.size()) ? bytes : UndoTextMode(bytes);
    if (!IsKnownSize(raw.size())) {
        message = "the audio-track file has " + std::to_string(bytes.size()) + " bytes, not 8 or 24";
        return false;
    }
    std::vector<int32_t> values;
    for (size_t i = 0; i < raw.size(); i += 4) {
        uint32_t v = 0;
        for (int b = 3; b >= 0; --b)
            v = (v << 8) | static_cast<unsigned char>(raw[i + b]);
        values.push_back(static_cast<int32_t>(v));
    }
    selection = {};
    if (values.size() == 2) {
        selection.audio = Choice(values[0], values[1]);
    } else {
        selection.audio = Choice(values[2], values[3]);
        selection.subtitle = Choice(values[4], values[5]);
    }
    return true;
}

bool ReadTrackFile(const std::string& path, TrackSelection& selection, std::string& message)
{
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        selection = {};
        return true;
    }
    std::ifstream in;
    if (std::filesystem::is_regular_file(path, ec))
        in.open(path, std::ios::binary);
    if (!in.is_open()) {
        message = "cannot read the audio-track file \"" + path + "\"";
        return false;
    }
    // Enough for any translation of the largest file: a larger one is refused by its size unread.
    std::string bytes(2 * kDvdFileSize + 1, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<size_t>(in.gcount()));
    if (bytes.size() > 2 * kDvdFileSize) {
        message = "the audio-track file has " + std::to_string(std::filesystem::file_size(path, ec)) +
                  " bytes, not 8 or 24 (\"" + path + "\")";
        return false;
    }
    if (!DecodeTrackFile(bytes, selection, message)) {
        message += " (\"" + path + "\")";
        return false;
    }
    return true;
}

}  // namespace encoder
