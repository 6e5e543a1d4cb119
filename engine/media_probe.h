#pragma once
// Describes a source file as a source conversion profile and its playing time.

#include <cstdint>
#include <string>

#include "conversion_profile.h"

// Fills format, vcodec, vresolution, vbitrate, vframerate, aspect_num, aspect_den, acodec,
// abitrate and asamplerate of a fresh profile and the playing time in ms; every other field keeps
// its value. True when both FFmpeg and MediaInfoLib read the file; what was found before a failure
// stays in the profile and the duration. Only a regular file or a block device is read: any other
// path (FIFO, character device, socket, folder) gives false at once, with nothing written.
bool ProbeMediaFile(const std::string& path, int64_t& duration_ms, ConversionProfile& profile);

// A stream's frame rate num/den as text: above 50 it is halved; a whole rate as an integer
// (a halved odd rate truncated), any other with two decimals. Empty for an unusable rate.
std::string FrameRateText(int num, int den);
