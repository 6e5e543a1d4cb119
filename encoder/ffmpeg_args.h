#pragma once
// The argument vector that runs Debian's ffmpeg for one conversion: machine-readable progress on its
// standard output, errors only on its standard error, and the output never replaced unless asked.

#include <string>
#include <vector>

#include "command_line.h"
#include "filter_graph.h"
#include "script_input.h"

namespace encoder {

// The ffmpeg program to run: $QVC_FFMPEG when set (tests), else /usr/bin/ffmpeg.
std::string FfmpegProgram();

// What the output takes from a script's graph: the video unless -vn, the audio unless -an.
GraphRequest RequestFor(const FrontOptions& options);

// A script's conversion: its input, the further inputs and the graph, the mapped streams, the options.
std::vector<std::string> ComposeScriptArgs(const std::string& program, const FrontOptions& options,
                                           const ScriptInput& input, const FilterGraph& graph);

// A media file named directly: converted as it is.
std::vector<std::string> ComposeDirectArgs(const std::string& program, const FrontOptions& options);

// ffmpeg reads a name with a colon before any slash as a protocol; "file:" keeps a path a path.
std::string FileUrl(const std::string& path);

}  // namespace encoder
