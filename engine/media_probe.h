#pragma once
// Describes a source file as a source conversion profile and its playing time.

#include <cstdint>
#include <string>

#include "engine/conversion_profile.h"

class ProbeWatch;

// How the playing time of an MPEG program or transport stream (a VOB, a broadcast recording) is
// found. Their clocks may jump (recordings joined, a clock restarting between cells) and the encoder
// closes such jumps up, so the figure from the first to the last timestamp can be far from what a
// conversion writes. kMeasured reads the timestamps of the whole file as the encoder does, at the
// cost of reading the whole file; kFromHeaders takes the libraries' figure, for a caller that has a
// length of its own. Where damage breaks the clock instead (garbled pages starting the time again), the
// measured span runs far past what the packets hold: then the container's own figure, nearer to them, is
// taken. Other containers are not affected.
enum class StreamTiming { kFromHeaders, kMeasured };

// Fills format, vcodec, vresolution, vbitrate, vframerate, aspect_num, aspect_den, acodec,
// abitrate and asamplerate of a fresh profile and the playing time in ms; every other field keeps
// its value. The frame size and aspect are the picture as shown (see ShowPicture). True when both
// FFmpeg and MediaInfoLib read the file; what was found before a failure stays in the profile and
// the duration. The FFmpeg libraries print nothing. Only a regular file or a block device is read:
// any other path (FIFO, character device, socket, folder) gives false at once, with nothing written.
// A watch, when given, follows a measurement (kMeasured) and may stop it: an abandoned probe gives
// false, with the libraries' duration, and does not go on to MediaInfoLib.
bool ProbeMediaFile(const std::string& path, int64_t& duration_ms, ConversionProfile& profile,
                    StreamTiming timing = StreamTiming::kFromHeaders, ProbeWatch* watch = nullptr);

// Called on the measuring thread before each packet a measurement reads; null (the default) for
// none. Tests slow a measurement down with it to watch what waits for it.
using MeasureStepHook = void (*)();
void SetMeasureStepHook(MeasureStepHook hook);

// A picture as players show it: turned upright when its display matrix rotates it by a quarter
// turn (90 or 270 degrees, either way), so width and height change places, with the display
// aspect reduced from the sample aspect (unknown, 0 or negative: square pixels). Without a picture
// size the aspect is 0:0.
struct DisplayedPicture {
    int width = 0;
    int height = 0;
    int aspect_num = 0;
    int aspect_den = 0;
};
DisplayedPicture ShowPicture(int width, int height, int sar_num, int sar_den, double rotation_degrees);

// A stream's frame rate num/den as text: above 50 it is halved; a whole rate as an integer
// (a halved odd rate truncated), any other with two decimals. Empty for an unusable rate.
std::string FrameRateText(int num, int den);
