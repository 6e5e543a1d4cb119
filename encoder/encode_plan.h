#pragma once
// How the front carries out a script's conversion: one ffmpeg or the picture and the sound side by side,
// whether the source is probed before ffmpeg starts, where the source is sought, and what each graph takes.
// Decided in one place from the script, the command and what the probe found; the front only follows it.

#include <cstdint>
#include <string>
#include <vector>

#include "encoder/command_line.h"
#include "encoder/ffmpeg_args.h"
#include "encoder/script_input.h"
#include "script/ffmpeg_filter_graph.h"
#include "script/script_model.h"

namespace encoder {

struct EncodePlan {
    // ffmpeg's arguments need the probe (the seek to a trim, or whether a DVD title's picture goes in two
    // parts): the probe comes first. Otherwise ffmpeg starts while the source is probed and waits for its graph.
    bool probe_first = false;
    bool apart = false;  // picture and sound encoded side by side (ComposeApartCommands), else one ffmpeg
    // The first frames the probe decodes (ScriptInput::first_frames): the picture's for its field order, which
    // the muxer of a side-by-side run is told; the sound's for its lead, where the sound is padded to the
    // picture's start.
    FirstFrames first_frames;
    GraphRequest request;  // what the run takes from the script's graph
    // One graph per encoder: request, or its VideoPart and SoundPart; none when refused.
    std::vector<GraphRequest> graphs;
    double seek = 0;  // where input 0 is sought, in seconds (GraphInputs::seek); 0 for none
    // After the probe: the ffmpeg started before it no longer fits the plan (a silent source, or a run long
    // enough for the side-by-side encode to pay); it is abandoned and the plan's started instead.
    bool start_again = false;
    PictureSplit split;  // a side-by-side run's picture encoded in two parts at once

    std::string error;  // the conversion cannot be made: why
};

// Before the probe (probed null): what to start, if anything, while the source is probed. Once probed: the
// whole plan for the source as found.
EncodePlan PlanEncode(const Clip& clip, const FrontOptions& options, const ScriptInput* probed);

}  // namespace encoder
