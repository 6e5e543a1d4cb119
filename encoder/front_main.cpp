// The encoder program the conversion tasks start as "ffmpeg" in the program folder: it reads the task's
// script (or takes an audio-only source as it is) and runs Debian's ffmpeg with the equivalent graph.

#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "command_line.h"
#include "encoder_process.h"
#include "ffmpeg_args.h"
#include "filter_graph.h"
#include "script_input.h"
#include "script_parser.h"

namespace {

int Fail(const std::string& message)
{
    encoder::ReportError(message);
    return 1;
}

// Pipes made later must not take the numbers of missing standard streams.
void OpenMissingStandardStreams()
{
    for (int fd = 0; fd <= 2; ++fd)
        if (fcntl(fd, F_GETFD) == -1)
            open("/dev/null", O_RDWR);
}

// ffmpeg starts while the source is probed; it waits for its graph on kGraphFd.
int ConvertScript(const encoder::FrontOptions& options)
{
    using namespace encoder;
    std::string message;
    Script script;
    ScriptInput input;
    if (!ReadScriptFile(options.input, script, message) || !PlanScriptInput(script, options.input, input, message))
        return Fail(message);

    RunSettings settings;
    settings.output_path = options.output;
    EncoderProcess encoder(settings);
    GraphRequest request = RequestFor(options, true);
    if (!encoder.Start(ComposeScriptArgs(FfmpegProgram(), options, input, *script.result, request), kGraphFd, message))
        return Fail(message);
    if (!ProbeScriptInput(input, true, message)) {
        encoder.Abandon();
        return Fail(message);
    }
    if (request.video && input.graph_inputs.video.empty()) {
        encoder.Abandon();
        return Fail("the source \"" + script.result->source->path + "\" has no video stream");
    }
    FilterGraph graph;
    if (!BuildFilterGraph(*script.result, input.graph_inputs, request, graph, message)) {
        encoder.Abandon();
        return Fail(message);
    }
    if (request.audio && input.graph_inputs.audio.empty()) {
        // A source without sound: start again without an audio output.
        encoder.Abandon();
        request = RequestFor(options, false);
        if (!BuildFilterGraph(*script.result, input.graph_inputs, request, graph, message))
            return Fail(message);
        if (!encoder.Start(ComposeScriptArgs(FfmpegProgram(), options, input, *script.result, request), kGraphFd, message))
            return Fail(message);
    }
    encoder.SendGraph(graph.text);
    return encoder.Finish();
}

}  // namespace

int main(int argc, char** argv)
{
    using namespace encoder;
    OpenMissingStandardStreams();
    FrontOptions options;
    std::string message;
    if (!ParseFrontCommandLine(std::vector<std::string>(argv + 1, argv + argc), options, message))
        return Fail(message);
    if (!options.preset_file.empty() && access(options.preset_file.c_str(), R_OK) != 0)
        return Fail("cannot read the presets file \"" + options.preset_file + "\"");
    if (IsScriptPath(options.input))
        return ConvertScript(options);
    if (access(options.input.c_str(), R_OK) != 0)
        return Fail("cannot read the source \"" + options.input + "\"");
    RunSettings settings;
    settings.output_path = options.output;
    return RunEncoder(ComposeDirectArgs(FfmpegProgram(), options), settings);
}
