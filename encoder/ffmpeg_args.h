#pragma once
// The argument vector that runs Debian's ffmpeg for one conversion: machine-readable progress on its
// standard output, errors only on its standard error, and the output never replaced unless asked (the
// front asks only for its own temporary file).

#include <string>
#include <vector>

#include "command_line.h"
#include "filter_graph.h"
#include "script_input.h"

namespace encoder {

// The ffmpeg program to run: $QVC_FFMPEG when set (tests), else /usr/bin/ffmpeg.
std::string FfmpegProgram();

// What the output takes from a script's graph: the video unless -vn, the audio unless -an or the source
// has none. Every taken stream leaves the graph through its output label.
GraphRequest RequestFor(const FrontOptions& options, bool source_has_audio);

// The descriptor on which ffmpeg reads a script's filtergraph ("-filter_complex_script pipe:3"): the
// graph is written once the source has been probed, while ffmpeg starts.
inline constexpr int kGraphFd = 3;

// A script's conversion: its input, the further inputs, the graph read from kGraphFd, the outputs of the
// graph mapped, the options.
std::vector<std::string> ComposeScriptArgs(const std::string& program, const FrontOptions& options,
                                           const ScriptInput& input, const Clip& clip, const GraphRequest& request);

// A media file named directly: converted as it is.
std::vector<std::string> ComposeDirectArgs(const std::string& program, const FrontOptions& options);

// ffmpeg reads a name with a colon before any slash as a protocol; "file:" keeps a path a path.
std::string FileUrl(const std::string& path);

}  // namespace encoder
