#pragma once
// The audio-track file (".ast") that lies beside a script: which audio stream, and for a DVD which
// subpicture stream, the conversion takes.

#include <optional>
#include <string>

namespace encoder {

struct TrackSelection {
    std::optional<int> audio;     // position among the source's audio streams; none: the first
    std::optional<int> subtitle;  // position among a DVD's subpicture streams to burn in; none: no subtitles
};

// The track file of a script: the same path with the extension ".ast".
std::string TrackFilePathFor(const std::string& script_path);

// Decodes the file's bytes: two little-endian 32-bit integers (number of tracks, selected track) for a media
// file, six for a DVD (1, 0, audio count, selected audio, subtitle count, selected subtitle or -1). The file
// may have been written as a text stream, each 0x0A byte stored as 0x0D 0x0A. A selection outside the
// counts is no selection. False with a message for any other content.
bool DecodeTrackFile(const std::string& bytes, TrackSelection& selection, std::string& message);

// Reads the track file of a script; a missing file selects the first audio stream and no subtitles.
bool ReadTrackFile(const std::string& path, TrackSelection& selection, std::string& message);

}  // namespace encoder
