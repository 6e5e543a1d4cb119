/*
 * Encodes and decodes the audio-track file, a fixed run of 32-bit little-endian fields: two for a
 * media source and six for a DVD. Writing picks the layout from the dvd flag; reading picks it
 * from the file's size. Both directions walk the same member-pointer table, so the field order is
 * kept in one place. Reading accepts an 8- or 24-byte file as it is; any other size first has the
 * CRs removed that a text-mode write adds before each LF. Each chosen index becomes a selection
 * only when it lies within its count.
 */
#include "script/track_file.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>

namespace encoder {
namespace {

// The fields in file order, each a 32-bit little-endian integer.
using Field = int32_t TrackFileFields::*;
// Member pointers in file order. EncodeTrackFile and ReadFields both iterate these, so reordering
// a table changes the format for writing and reading alike.
constexpr Field kMediaLayout[] = {&TrackFileFields::audio_count, &TrackFileFields::audio};
constexpr Field kDvdLayout[] = {&TrackFileFields::title_count,    &TrackFileFields::title,
                                &TrackFileFields::audio_count,    &TrackFileFields::audio,
                                &TrackFileFields::subtitle_count, &TrackFileFields::subtitle};

// The sizes follow from the tables: 2 fields × 4 bytes = 8 and 6 × 4 = 24. DecodeTrackFile tells
// the two kinds apart by these sizes alone.
constexpr size_t kFieldSize = 4;
constexpr size_t kMediaFileSize = std::size(kMediaLayout) * kFieldSize;
constexpr size_t kDvdFileSize = std::size(kDvdLayout) * kFieldSize;

std::span<const Field> Layout(bool dvd)
{
    if (dvd)
        return kDvdLayout;
    return kMediaLayout;
}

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
        // A CR is dropped only when an LF follows, so a lone 0x0D data byte stays. For example, 05
        // 0D 0A 00 becomes 05 0A 00.
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            continue;
        out.push_back(bytes[i]);
    }
    return out;
}

// The fields of a file of a known size.
TrackFileFields ReadFields(const std::string& raw)
{
    TrackFileFields fields;
    fields.dvd = raw.size() == kDvdFileSize;
    size_t at = 0;
    for (const Field field : Layout(fields.dvd)) {
        uint32_t v = 0;
        // Bytes are taken from the highest down and shifted in, so raw 01 02 00 00 gives 0x0201 =
        // 513.
        for (size_t b = kFieldSize; b-- > 0;)
            v = (v << 8) | static_cast<unsigned char>(raw[at + b]);
        // Going through uint32_t and back turns FF FF FF FF into -1, the DVD subtitle's "none".
        fields.*field = static_cast<int32_t>(v);
        at += kFieldSize;
    }
    return fields;
}

std::optional<int> Choice(int32_t count, int32_t index)
{
    // A zero or negative count rejects every index. A count of 2 accepts only 0 and 1, and the
    // default subtitle -1 gives no selection.
    if (count <= 0 || index < 0 || index >= count)
        return std::nullopt;
    return index;
}

}  // namespace

std::string TrackFilePathFor(const std::string& script_path)
{
    // replace_extension swaps only the last extension, or appends one when there is none, so
    // a/b.avs becomes a/b.ast.
    return std::filesystem::path(script_path).replace_extension(kTrackFileExtension).string();
}

std::string EncodeTrackFile(const TrackFileFields& fields)
{
    std::string bytes;
    for (const Field field : Layout(fields.dvd)) {
        // The low byte is emitted first, and -1 is written as FF FF FF FF.
        const auto v = static_cast<uint32_t>(fields.*field);
        for (size_t b = 0; b < kFieldSize; ++b)
            bytes += static_cast<char>((v >> (8 * b)) & 0xFF);
    }
    return bytes;
}

bool WriteTrackFile(const std::string& path, const TrackFileFields& fields)
{
    if (path.empty())
        return false;
    const std::string bytes = EncodeTrackFile(fields);
    // close() comes before the check, so a failure while flushing also sets the fail state and the
    // function returns false.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return static_cast<bool>(out);
}

bool DecodeTrackFile(const std::string& bytes, TrackSelection& selection, std::string& message)
{
    // A file of a known size was written without translation: translation only adds bytes.
    std::string raw = IsKnownSize(bytes.size()) ? bytes : UndoTextMode(bytes);
    // The message counts the bytes as given, before any CR was removed.
    if (!IsKnownSize(raw.size())) {
        message = "the audio-track file has " + std::to_string(bytes.size()) + " bytes, not 8 or 24";
        return false;
    }
    const TrackFileFields fields = ReadFields(raw);
    // The selection is reset first, so a media file leaves subtitle empty instead of keeping a
    // value from an earlier call.
    selection = {};
    selection.audio = Choice(fields.audio_count, fields.audio);
    if (fields.dvd)
        selection.subtitle = Choice(fields.subtitle_count, fields.subtitle);
    return true;
}

bool ReadTrackFile(const std::string& path, TrackSelection& selection, std::string& message)
{
    std::error_code ec;
    // exists gives false both for a missing file and when the check itself fails; either way the
    // defaults are selected and the call succeeds.
    if (!std::filesystem::exists(path, ec)) {
        selection = {};
        return true;
    }
    std::ifstream in;
    // The file is opened only when it is a regular file. A directory or other entry leaves the
    // stream closed and is reported as unreadable.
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
    // Any text-mode form of a 24-byte file is at most 48 bytes, so reading one byte more is enough
    // to detect an oversized file without reading it whole. file_size then supplies the true size
    // for the message.
    if (bytes.size() > 2 * kDvdFileSize) {
        message = "the audio-track file has " + std::to_string(std::filesystem::file_size(path, ec)) +
                  " bytes, not 8 or 24 (\"" + path + "\")";
        return false;
    }
    // The path is appended here, so DecodeTrackFile can also be used on bytes that come from
    // anywhere else.
    if (!DecodeTrackFile(bytes, selection, message)) {
        message += " (\"" + path + "\")";
        return false;
    }
    return true;
}

}  // namespace encoder
