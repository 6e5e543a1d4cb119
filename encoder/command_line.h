#pragma once
// The encoder program's command line, as the conversion tasks write it, and its translation into the
// output options of Debian's ffmpeg.

#include <string>
#include <vector>

namespace encoder {

struct FrontOptions {
    std::string input;        // after -i: a script, or a media file converted as it is
    std::string output;       // the last argument
    bool overwrite = false;   // -y; ffmpeg is only ever given the run's own temporary file to write over
    bool no_video = false;    // -vn
    bool no_audio = false;    // -an
    std::string preset_file;  // -vpre: a presets file of codec options
    std::vector<std::string> output_options;  // translated for ffmpeg, in the order given
};

// Accepts -i, -vcodec, -acodec, -b, -ab, -s, -r, -aspect, -pix_fmt, -ar, -ac, -f, -vpre (each with a
// value; an empty value leaves the setting to the encoder), -vn, -an, -y, and the output file last.
// Anything else is refused with a message. A decimal NTSC rate is passed as its exact fraction, and a disc
// format gets its standard's limits (video_standards.h).
bool ParseFrontCommandLine(const std::vector<std::string>& args, FrontOptions& options, std::string& message);

// A script input (".tas", ".avs", any case) is read as a conversion script; any other is converted as it is.
bool IsScriptPath(const std::string& path);

}  // namespace encoder
