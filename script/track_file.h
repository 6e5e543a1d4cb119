#pragma once
// The audio-track file (".ast") that lies beside a script: which audio stream, and for a DVD which
// subpicture stream, the conversion takes. The task writes it, the encoder front reads it; both go
// through here, so its layout is defined once.

#include <cstdint>
#include <optional>
#include <string>

namespace encoder {

struct TrackSelection {
    std::optional<int> audio;     // position among the source's audio streams; none: the first
    std::optional<int> subtitle;  // position among a DVD's subpicture streams to burn in; none: no subtitles
};

// What a task writes: the counts of the source's streams and the positions chosen among them.
struct TrackFileFields {
    bool dvd = false;         // a DVD's file also holds the title and subpicture fields
    int32_t title_count = 1;  // DVD: written as 1 and 0; the reader passes over them
    int32_t title = 0;
    int32_t audio_count = 0;
    int32_t audio = 0;           // 0 also when no stream is chosen
    int32_t subtitle_count = 0;  // DVD
    int32_t subtitle = -1;       // DVD: -1 for none
};

// The track file's extension: the task names its file with it, the front finds it beside the script by it.
inline constexpr char kTrackFileExtension[] = ".ast";

// The track file of a script: the same path with the extension kTrackFileExtension.
std::string TrackFilePathFor(const std::string& script_path);

// The file's bytes: little-endian 32-bit integers, two for a media file (audio count, chosen audio), six for
// a DVD (title count, title, audio count, chosen audio, subtitle count, chosen subtitle).
std::string EncodeTrackFile(const TrackFileFields& fields);

// Writes the encoded fields in binary, replacing what was there. False when the path is empty or the file
// cannot be written.
bool WriteTrackFile(const std::string& path, const TrackFileFields& fields);

// Decodes the file's bytes, as EncodeTrackFile lays them out. The file may have been written as a text
// stream, each 0x0A byte stored as 0x0D 0x0A. A choice outside its count is no selection. False with a
// message for any other content.
bool DecodeTrackFile(const std::string& bytes, TrackSelection& selection, std::string& message);

// Reads the track file of a script; a missing file selects the first audio stream and no subtitles.
bool ReadTrackFile(const std::string& path, TrackSelection& selection, std::string& message);

}  // namespace encoder
