#pragma once
// What the encoder needs to know about a source before it builds the filter graph: its streams, their ids
// and the video's frame rate, size and pixel format (read with libavformat).

#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace encoder {

struct StreamInfo {
    enum class Type { Video, Audio, Subtitle, Other };
    int index = 0;  // position in the container, as the encoder numbers it
    Type type = Type::Other;
    int id = 0;  // container stream id (for MPEG program streams the start code, e.g. 0x80 for AC-3 audio 1)
    bool attached_picture = false;  // cover art, not a video stream
    double frame_rate = 0;          // video: frames per second, 0 when unknown
    int width = 0;  // video: as the graph gets it, upright when the display matrix turns it a quarter turn
    int height = 0;
    std::string pixel_format;  // video: the decoded frames' pixel format ("yuv420p"); empty when unknown
    bool full_range = false;   // video: the stream marks its frames as full range
    // The first video stream that is no cover picture, for ProbeOptions::seek_frame: ffmpeg seeking the
    // input half a frame past that frame starts reading it at a later key frame than seeking half a frame
    // before it (the frame is a key frame).
    bool key_frame_at_seek = false;
    // Where the stream's first packet lies on the source's clock, in seconds; NaN when the probe did not
    // reach it.
    double start = std::numeric_limits<double>::quiet_NaN();
    // From the stream's first decoded frame (ProbeOptions::first_frames). The first video stream that is no
    // cover picture: how the picture's fields are ordered, as ffmpeg tells its encoder.
    enum class Fields { Unknown, Progressive, TopFirst, BottomFirst };
    Fields fields = Fields::Unknown;
    // Audio: how many samples (at its own rate) later than the stream's first packet the first decoded sound
    // is timed. A decoder that gives nothing for its first packet (Vorbis) times the sound that opens the
    // stream by the second packet: the lead is that packet's distance. 0 when unknown.
    int64_t sound_lead = 0;
};

// Which streams' first frames a probe decodes: the first video stream that is no cover picture, every audio
// stream.
struct FirstFrames {
    bool picture = false;
    bool sound = false;
};

struct SourceInfo {
    std::vector<StreamInfo> streams;
    // The input can be sought by time before decoding: a file in a container with an index or steady
    // timestamps (not a raw stream, not a transport or program stream).
    bool seekable = false;
    // The source's start on its clock, in seconds (the earliest of its streams'); NaN when unknown.
    double start = std::numeric_limits<double>::quiet_NaN();
    // The container's clock may start over within it (MPEG program and transport streams): ffmpeg then
    // counts the time from the earliest start among the streams it reads, not from the source's start.
    bool clock_from_read_streams = false;
    // The source's length in seconds as its container tells it (or ffmpeg estimates it); NaN when unknown.
    double duration = std::numeric_limits<double>::quiet_NaN();
    // The errors the libraries gave while opening the source (an odd header, a missing timecode), as ffmpeg
    // prints them (WithoutAddresses, without the line end). ffmpeg says the same while opening it: no read of
    // its content failed.
    std::vector<std::string> opening_errors;
};

struct ProbeOptions {
    std::string format;  // demuxer name; empty: detect
    bool deep = false;   // read further into the file (subpicture streams of a DVD start late)
    bool quiet = false;  // silence the libraries' own messages (they would reach the console unfiltered)
    // Find the video's pixel format and colour range also where the header does not give the format (decodes
    // the first frames).
    bool pixel_format = false;
    // The frame the input is to be sought to (a trim's first, counted from 0); 0 for none.
    int64_t seek_frame = 0;
    // Decode the first frames (StreamInfo::fields, sound_lead).
    FirstFrames first_frames;
};

// One packet of a file as its demuxer gives it: where it is shown and for how long, in seconds on the file's
// own clock (start NaN when the packet has no time).
struct PacketTime {
    double start = std::numeric_limits<double>::quiet_NaN();
    double duration = 0;
};

// The packets of a file's first picture stream and first sound stream, each in the file's order (the order
// they are decoded in), read as ffmpeg reads them for a stream copy; empty for a stream that is missing or
// holds no packet. Streams a container announces only with their first packet (FLV) count as well.
struct StreamPackets {
    std::vector<PacketTime> video;
    std::vector<PacketTime> audio;
};
bool ProbeStreamPackets(const std::string& path, StreamPackets& packets, std::string& message);

// Where a file's first picture stream and first sound stream end, in seconds on the file's own clock: the
// latest presentation time plus duration of their packets (a picture without one of its own, as ASF gives none,
// lasts frame_seconds); nothing for a stream that is missing or holds no packet. start: the earliest
// presentation time of either, where the file's clock begins for them.
struct StreamEnds {
    std::optional<double> video;
    std::optional<double> audio;
    std::optional<double> start;
};
StreamEnds EndsOf(const StreamPackets& packets, double frame_seconds = 0);
bool ProbeStreamEnds(const std::string& path, StreamEnds& ends, std::string& message, double frame_seconds = 0);

// Opens url (a path or an ffmpeg URL such as "concat:a|b") and lists its streams. The FFmpeg libraries are
// loaded on the first call.
bool ProbeSource(const std::string& url, const ProbeOptions& options, SourceInfo& info, std::string& message);

// Whether the file at path has something to see or hear: a packet of a video stream that is no cover
// picture or of an audio stream. A file that opens as no container (a raw stream has no header) counts
// by its bytes: any at all. The libraries print nothing.
bool HoldsPictureOrSound(const std::string& path);

}  // namespace encoder
