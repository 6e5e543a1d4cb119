#pragma once
// Media files made at test time with the ffmpeg command-line tool; nothing binary is kept in the
// source tree.

#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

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

// Pieces of recordings whose clock jumps, each made as an MPEG stream of its own. A VOB whose clock
// starts again at 0 after 12 s (its first to last timestamp spans the last 8 s of its 20), and a
// transport stream of two 3 s recordings whose clock jumps ahead by 1000 s between them.
inline constexpr const char* kVobPiece12s =
    "-f lavfi -i testsrc=size=352x288:rate=25:duration=12 -f lavfi -i sine=frequency=440:sample_rate=48000:duration=12 "
    "-c:v mpeg2video -c:a mp2 -f vob";
inline constexpr const char* kVobPiece8s =
    "-f lavfi -i testsrc=size=352x288:rate=25:duration=8 -f lavfi -i sine=frequency=440:sample_rate=48000:duration=8 "
    "-c:v mpeg2video -c:a mp2 -f vob";
inline constexpr const char* kTsRecording3s =
    "-f lavfi -i testsrc=size=320x240:rate=25:duration=3 -f lavfi -i sine=frequency=440:sample_rate=48000:duration=3 "
    "-c:v mpeg2video -c:a mp2 -f mpegts";
inline constexpr const char* kTsRecording3sAt1000s =
    "-f lavfi -i testsrc=size=320x240:rate=25:duration=3 -f lavfi -i sine=frequency=440:sample_rate=48000:duration=3 "
    "-c:v mpeg2video -c:a mp2 -output_ts_offset 1000 -f mpegts";
// A 3 s transport stream whose sound comes only 20 s after its picture started: on the clock, a jump
// on the sound's first packet.
inline constexpr const char* kTsSoundAfter20s =
    "-f lavfi -i testsrc=size=320x240:rate=25:duration=3 -itsoffset 20 -f lavfi -i "
    "sine=frequency=440:sample_rate=48000:duration=3 -c:v mpeg2video -c:a mp2 -f mpegts";
// Three pictures of one second each, no sound, as a transport stream: the last picture's second is a
// third of its length.
inline constexpr const char* kTsSlides3s =
    "-f lavfi -i testsrc=size=320x240:rate=1:duration=3 -c:v libx264 -preset ultrafast -f mpegts";

// Makes dir/name with ffmpeg; the full path, or an empty text when ffmpeg failed.
std::string MakeMediaFixture(const TempDir& dir, const std::string& name, const std::string& options);

// Makes each piece with ffmpeg and joins them byte after byte into dir/name, as a recorder writes one
// recording after another; the full path, or an empty text when ffmpeg failed.
std::string MakeJoinedMediaFixture(const TempDir& dir, const std::string& name, const std::vector<std::string>& pieces);
