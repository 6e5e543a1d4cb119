#pragma once
// Media files made at test time with the ffmpeg command-line tool; nothing binary is kept in the
// source tree.

#include <string>

#include "temp_dir.h"

// Inputs and options for ffmpeg, ending before the output name.
inline constexpr const char* kClipWithAudio =
    "-f lavfi -i testsrc=size=320x240:rate=25:duration=2 -f lavfi -i sine=frequency=440:sample_rate=44100:duration=2 "
    "-c:v mpeg4 -b:v 400k -c:a mp2 -b:a 128k";
inline constexpr const char* kToneOnly = "-f lavfi -i sine=frequency=440:sample_rate=44100:duration=1";
inline constexpr const char* kNonSquarePixels =
    "-f lavfi -i testsrc=size=720x576:rate=25:duration=1 -vf setsar=16/15 -c:v mpeg4";
inline constexpr const char* kTwoVideoStreams =
    "-f lavfi -i testsrc=size=320x240:rate=25:duration=1 -f lavfi -i testsrc=size=160x120:rate=30:duration=1 "
    "-map 0 -map 1 -c:v mpeg4";

// Makes dir/name with ffmpeg; the full path, or an empty text when ffmpeg failed.
std::string MakeMediaFixture(const TempDir& dir, const std::string& name, const std::string& options);
