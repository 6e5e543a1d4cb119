#pragma once
// The conversion settings of one item, in the encoder's own terms.

#include <cstdint>
#include <string>
#include <vector>

struct TrackChoice {
    int32_t selected = 0;  // non-zero marks the chosen stream; readers take the first such entry
    std::string label;
};

struct ConversionProfile {
    std::string format;       // demuxer name (source) or output container (output)
    std::string ext;          // output file extension
    std::string vcodec;       // decoder (source) or encoder (output); empty = no video
    std::string vresolution;  // "WxH" or "original"
    // vresolution is the source's size that "original" resolved to (a crop then sets the size); a size the user or
    // the format set holds even where it equals the source's.
    bool size_from_source = false;
    std::string vbitrate;    // bits per second as text, or "original"
    std::string vframerate;  // frames per second as text, or "original"
    int32_t aspect_num = 0;  // source display aspect, lowest terms; 0:0 = unknown
    int32_t aspect_den = 0;
    std::string aspect;   // aspect imposed on the output; empty = none
    std::string pix_fmt;  // pixel format imposed on the output; empty = none
    std::string acodec;   // empty = no audio
    int32_t abitrate = 0;
    int32_t asamplerate = 0;
    int32_t achannel = 1;
    bool audio_enabled = true;
    std::vector<TrackChoice> audio_tracks;
    std::vector<TrackChoice> subtitle_tracks;
};

// The text "original" in an output profile means "same as the source".
inline constexpr const char* kOriginal = "original";

// True when every character is '0'..'9' (also for an empty text).
bool IsAllDigits(const std::string& text);

// Accepts "WxH" with both numbers below 2000. On refusal, message holds the text to show.
bool ParseVideoSize(const std::string& text, uint32_t& width, uint32_t& height, std::string& message);
// ParseVideoSize's two refusals of a text: it is no "WxH" of digits, or a side is out of range.
std::string VideoSizeNotSupported(const std::string& text);
std::string VideoSizeOutOfRange(const std::string& text);

// A "WxH" frame size with each side rounded down to an even number (at least 2): the 4:2:0
// encoders refuse odd sizes. Any other text is returned as it is.
std::string EvenFrameSize(const std::string& size);
// Whether the video encoder opens on a picture of that size: the 4:2:0 encoders want even sides
// (WMV 8 an even width only) and HEVC at least 16x16; the others take any size.
bool EncoderTakesFrameSize(const std::string& vcodec, uint32_t width, uint32_t height);
// Whether the video encoder opens on that many frames per second: ffmpeg gives MPEG-1 its nearest
// rate of the MPEG table, and 15 and below are none MPEG-1 takes; the others take every rate the
// settings allow (5 to 120).
bool EncoderTakesFrameRate(const std::string& vcodec, double rate);
