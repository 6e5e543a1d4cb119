#pragma once
// The figures the probe takes from MediaInfoLib. Kept apart: MediaInfoLib's build flags define
// UNICODE, which must not reach any other source file.

#include <optional>
#include <string>

struct MediaInfoFigures {
    std::string duration;          // general stream, milliseconds as text
    std::string video_bit_rate;    // first video stream
    std::string video_frame_rate;  // first video stream; empty when its rate varies
};

// Nothing when MediaInfoLib cannot open the file.
std::optional<MediaInfoFigures> ReadMediaInfo(const std::string& path);
