#pragma once
// Translates a script's clip into an ffmpeg filtergraph. Kept apart from the encoder program so that the
// edit dialog's preview runs the same translation and shows what the conversion writes.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "script/script_model.h"

namespace encoder {

// How the graph reaches its inputs, and what it must know about the source.
struct GraphInputs {
    std::string video;         // label of the source's video stream, e.g. "0:1"
    std::string audio;         // label of the chosen audio stream; empty when the source has none
    std::string dvd_subtitle;  // label of a DVD subpicture stream to burn in; empty for none
    // Label of the subtitle stream of the n-th further input (one per VobSub, in script order).
    std::function<std::string(size_t)> extra_subtitle;
    double frame_rate = 0;  // source frames per second; Trim needs it
    // Where the inputs' time starts in the source, in seconds, when they are sought to a trim (InputSeekFor);
    // the first Trim counts its frames from the source's start all the same.
    double seek = 0;
    // With seek: the trim's first frame is a key frame. An exact seek would start decoding at the key frame
    // before it; the video's input is sought past it instead, dropping nothing, its time counted from the
    // same point: it brings the frames from the key frame it lands on at times below 0, which the graph
    // drops first. The sound then comes from an input of its own, sought exactly.
    bool key_frame_seek = false;
    // Seconds added to the times of the source's picture and sound before any edit: where the process that
    // reads them counts the source's time from a later point than the one the trims are counted from.
    double clock_shift = 0;
    int width = 0;  // source frame size; 0 when unknown (Crop is then not checked here)
    int height = 0;
    // How many samples (at the sound's own rate) the decoder times the source's first sound later than its
    // stream starts (a decoder that gives nothing for its first packet); 0 when none or unknown. Sound padded
    // to the picture's start (GraphRequest::pad_sound) counts its start from the stream's, so a late label is
    // no late start.
    int64_t sound_lead = 0;
    // Where the sound's stream starts after the time the graph counts from, in seconds; 0 when unknown. Sound
    // padded to the picture's start is timed from there on, as one ffmpeg without padding times it: a container
    // that places sound by its samples alone then lays out the picture as it does for that ffmpeg.
    double sound_start = 0;
    // The decoded frames' pixel format ("yuv420p"); empty when unknown. Where it is known the graph crops
    // before colour and watermarks, and changes saturation alone through a lookup table, when either gives
    // the same frames as the edits in script order.
    std::string pixel_format;
    // The source marks its frames as full range (levels 0..255 on the 8-bit scale, not 16..235). The yuvj
    // formats and 8-bit grey hold full-range levels whatever the mark says.
    bool full_range = false;
};

struct GraphRequest {
    bool video = true;  // the output takes the video
    bool audio = true;  // the output takes the audio
    std::string video_out = "vout";
    std::string audio_out = "aout";
    // Every requested stream the source has leaves through its output label, unedited ones through
    // "null"/"anull", so the caller can name the outputs before it knows the source.
    bool always_route = false;
    // The sound is filled with silence where it starts late or has gaps, and cut where it overlaps: for
    // containers that place sound by its samples alone, whatever its timestamps say.
    bool pad_sound = false;
};

struct FilterGraph {
    std::string text;                       // the filtergraph; empty when nothing needs filtering
    bool video_filtered = false;            // true: video leaves through [video_out]; false: take the input as it is
    bool audio_filtered = false;            // the same for audio and [audio_out]
    std::vector<std::string> extra_inputs;  // files to open as further inputs, in order (VobSub index files)
};

// Larger graphs are refused before they are written: a picture laid over itself line after line doubles
// the graph with each line.
inline constexpr size_t kMaxGraphFilters = 10000;

// False with a message when the clip's graph would need more than kMaxGraphFilters filters. Quick, also
// for a clip whose graph would be huge.
bool CheckGraphSize(const Clip& clip, std::string& message);

// False with a message when the clip asks for something the source cannot give (a Trim without a known
// frame rate, a Crop outside the frame) or needs more than kMaxGraphFilters filters.
bool BuildFilterGraph(const Clip& clip, const GraphInputs& inputs, const GraphRequest& request, FilterGraph& graph,
                      std::string& message);

// Whether the graph of clip is written differently once the source's pixel format and colour range are known
// (GraphInputs), so that the probe should find them.
bool GraphDependsOnPixelFormat(const Clip& clip);

// The clip's first Trim when it starts past the first frame of a media file, so that the input can be
// sought to it and the frames before it are never decoded; null otherwise. A DVD title is not sought:
// its timestamps may start over within it.
const TrimEdit* SeekableTrim(const Clip& clip);

// Where to seek the input for SeekableTrim, in seconds: half a frame before its first frame (0 for none
// or an unknown frame rate).
double InputSeekFor(const Clip& clip, double frame_rate);

// The further inputs the graph of clip opens, in order (what FilterGraph::extra_inputs will hold when the
// video is requested).
std::vector<std::string> ExtraInputsOf(const Clip& clip);

// The index file of a VobSub pair: x.sub gives x.idx.
std::string VobSubIndexPath(const std::string& sub_path);

}  // namespace encoder
