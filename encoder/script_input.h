#pragma once
// Where a script's source comes from for the encoder: the input to open (a media file, or a DVD title set's
// VOB files joined), the streams the track file chooses, and the graph's view of them.

#include <limits>
#include <string>
#include <vector>

#include "encoder/source_probe.h"
#include "script/ffmpeg_filter_graph.h"
#include "script/script_model.h"
#include "script/track_file.h"

namespace encoder {

struct ScriptInput {
    std::vector<std::string> input_options;  // encoder options placed before "-i url"
    std::string url;                         // the input the encoder opens first (input 0)
    ClipSource::Kind kind = ClipSource::Kind::Media;
    TrackSelection selection;   // from the track file
    GraphInputs graph_inputs;   // stream labels of input 0, frame rate, size and pixel format (after the probe)
    bool seekable = false;      // input 0 can be sought by time (after the probe)
    bool pixel_format = false;  // the graph depends on the video's pixel format: the probe finds it
    int64_t seek_frame = 0;     // the first frame of a trim the input may be sought to (SeekableTrim); 0 for none
    FirstFrames first_frames;   // the probe decodes them (ProbeOptions::first_frames)
    StreamInfo::Fields fields = StreamInfo::Fields::Unknown;  // the chosen video's first picture (after the probe)
    // Input 0's clock (after the probe): where an ffmpeg reading some of the chosen streams counts the time
    // from (SourceInfo::clock_from_read_streams). Seconds on the source's clock; NaN when unknown.
    struct Clock {
        bool from_read_streams = false;
        double start = std::numeric_limits<double>::quiet_NaN();  // the source's start
        double video = std::numeric_limits<double>::quiet_NaN();  // the chosen streams' starts
        double audio = std::numeric_limits<double>::quiet_NaN();
        double subtitle = std::numeric_limits<double>::quiet_NaN();
    } clock;
    double duration = std::numeric_limits<double>::quiet_NaN();  // input 0's length (after the probe); NaN unknown
    std::vector<std::string> opening_errors;  // what opening input 0 gave (SourceInfo::opening_errors)
};

// Picks the streams of a probed source. Video: the first video stream that is no cover picture. Audio: the
// selected position among the audio streams, else the first. For a DVD, audio and subpicture streams are
// counted in the disc's stream-number order, and the selected subpicture stream is burnt in.
void ChooseStreams(const SourceInfo& info, ClipSource::Kind kind, const TrackSelection& selection, GraphInputs& inputs);

// Without opening the source: checks that the script's graph is of a sane size and that its files exist
// (source, pictures, subtitle pairs), reads the track file beside the script and names the input (a DVD's
// VOB files joined). False with one line of message on any failure.
bool PlanScriptInput(const Script& script, const std::string& script_path, ScriptInput& input, std::string& message);

// Opens the planned input and chooses its streams into input.graph_inputs.
bool ProbeScriptInput(ScriptInput& input, bool quiet, std::string& message);

// Both steps.
bool ResolveScriptInput(const Script& script, const std::string& script_path, ScriptInput& input, std::string& message);

}  // namespace encoder
