#pragma once
// Small clips made at test time with Debian's ffmpeg, and what ffprobe and decoding say about results.

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

// Text quoted for the shell.
std::string ShellQuote(const std::string& text);

// Runs /usr/bin/ffmpeg -v error -y with the given (shell) arguments; true on success.
bool RunFfmpeg(const std::string& args);

// Makes one PAL DV frame at path as an old backup tool wrote it: each DIF sequence's header has its reserved bits
// clear (ffmpeg: "detected only with low score") and the subcode carries no timecode pack ("Detected timecode
// is invalid", an error ffmpeg gives while opening the file). Its picture reads cleanly. True when made.
bool MakeOldBackupDvFrame(const std::string& path);

// The standard output of a shell command.
std::string Capture(const std::string& command);

// The value of "key=value" in ffprobe's -show_streams or -show_format text; empty when absent.
std::string ProbeEntry(const std::string& text, const std::string& key);

struct MediaFacts {
    bool readable = false;
    std::string video_codec, audio_codec;
    int width = 0, height = 0;
    int video_frames = 0;  // counted by decoding
    double duration = 0;   // of the container
    double audio_duration = 0;
};
MediaFacts Probe(const std::string& path);

// One decoded frame (by index) as gray or rgb24 bytes, width*height*(1 or 3).
std::vector<uint8_t> DecodeFrame(const std::string& path, int index, bool rgb, int& width, int& height);

// Root mean square of the first audio stream, decoded to mono 16-bit (0..32767).
double AudioRms(const std::string& path);

// The frequency in Hz of a tone in the first audio stream, from its rising zero crossings over the span they
// cover; 0 for silence.
double ToneFrequency(const std::string& path);

// Where the first stream of a type ("v", "a") ends: the latest of its packets' presentation times plus
// durations, in seconds; nothing when it has no packet.
std::optional<double> StreamEnd(const std::string& path, const std::string& type);

// Where a player shows the marks of the first video stream and plays those of the first audio stream, in
// seconds of the file's clock: both streams read together (an MPEG stream's clock starts at the earliest of
// the streams read), the sound placed by its timestamps, a late start and gaps filled with silence.
struct PlayedMarks {
    double first_frame = std::numeric_limits<double>::quiet_NaN();
    std::vector<double> flashes;  // the first frames of runs of frames brighter than mid grey
    std::vector<double> sounds;   // where the sound rises above a quarter of full scale after 0.1 s below it
};
PlayedMarks FindPlayedMarks(const std::string& path);

// How many streams of a type ("v", "a", "s") ffprobe finds.
int StreamCount(const std::string& path, const std::string& type);
