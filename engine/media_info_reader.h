#pragma once
// The figures the probe takes from MediaInfoLib, which is opened at the first read.

#include <optional>
#include <string>

struct MediaInfoFigures {
    std::string duration;          // general stream, milliseconds as text
    std::string video_bit_rate;    // first video stream
    std::string video_frame_rate;  // first video stream; empty when its rate varies
};

// Nothing when MediaInfoLib cannot open the file or cannot be loaded.
std::optional<MediaInfoFigures> ReadMediaInfo(const std::string& path);
