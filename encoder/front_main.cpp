// The encoder program the conversion tasks start as "ffmpeg" in the program folder: it reads the task's
// script (or takes an audio-only source as it is) and runs Debian's ffmpeg with the equivalent graph.

#include <string>
#include <vector>

extern "C" {
#include <libavutil/log.h>
}

#include "command_line.h"
#include "encoder_process.h"
#include "ffmpeg_args.h"
#include "filter_graph.h"
#include "script_input.h"
#include "script_parser.h"

#include <unistd.h>

namespace {

int Fail(const std::string& message)
{
    encoder::ReportError(message);
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    using namespace encoder;
    // Library messages could carry anything into the console the task reads; failures are reported here.
    av_log_set_level(AV_LOG_QUIET);

    FrontOptions options;
    std::string message;
    if (!ParseFrontCommandLine(std::vector<std::string>(argv + 1, argv + argc), options, message))
        return Fail(message);
    if (!options.preset_file.empty() && access(options.preset_file.c_str(), R_OK) != 0)
        return Fail("cannot read the presets file \"" + options.preset_file + "\"");

    std::vector<std::string> args;
    if (IsScriptPath(options.input)) {
        Script script;
        ScriptInput input;
        FilterGraph graph;
        if (!ReadScriptFile(options.input, script, message) || !ResolveScriptInput(script, options.input, input, message))
            return Fail(message);
        if (!options.no_video && input.graph_inputs.video.empty())
            return Fail("the source \"" + script.result->source.path + "\" has no video stream");
        if (!BuildFilterGraph(*script.result, input.graph_inputs, RequestFor(options), graph, message))
            return Fail(message);
        args = ComposeScriptArgs(FfmpegProgram(), options, input, graph);
    } else {
        if (access(options.input.c_str(), R_OK) != 0)
            return Fail("cannot read the source \"" + options.input + "\"");
        args = ComposeDirectArgs(FfmpegProgram(), options);
    }
    RunSettings settings;
    settings.output_path = options.output;
    return RunEncoder(args, settings);
}
