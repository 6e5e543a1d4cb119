#pragma once
// What the video standards fix and the task's options leave out: the exact NTSC frame rates and the
// limits of the disc formats (DVD, VCD, SVCD).

#include <string>
#include <vector>

namespace encoder {

// An NTSC rate given in decimals (29.97 or 29.970, 23.98 or 23.976, 59.94, 47.95, 119.88) as its exact
// fraction (30000/1001, 24000/1001, ...): ffmpeg would tag 29.97 as 2997/100. Any other value unchanged.
std::string ExactFrameRate(const std::string& value);

// For output options (translated for ffmpeg) that write a disc format ("-f dvd", "vcd" or "svcd"): the
// limits that format's standard sets, as ffmpeg's own disc targets set them: maximum (and for VCD minimum)
// video rate, video buffer size, GOP length (15 frames at 25 frames per second, else 18), packet size and
// mux rate. The options' video bit rate ("-b:v") is kept: a maximum below it is raised to it, a minimum
// above it lowered. Empty for any other format.
std::vector<std::string> DiscLimitOptions(const std::vector<std::string>& output_options);

}  // namespace encoder
