// The encoder program the conversion tasks start as "ffmpeg" in the program folder: it reads the task's
// script (or takes an audio-only source as it is) and runs Debian's ffmpeg with the equivalent graph.
// ffmpeg writes into a temporary file beside the output, which takes the output's name (or the next
// free numbered one) only when the run has finished or was stopped with 'q'; an existing file is never
// replaced.

#include <algorithm>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/encoder_console.h"
#include "encoder/command_line.h"
#include "encoder/encode_plan.h"
#include "encoder/encoder_process.h"
#include "encoder/ffmpeg_args.h"
#include "encoder/output_file.h"
#include "encoder/progress_text.h"
#include "encoder/script_input.h"
#include "encoder/source_probe.h"
#include "encoder/stopped_output.h"
#include "script/ffmpeg_filter_graph.h"
#include "script/script_parser.h"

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

// Makes the temporary file ffmpeg writes; the options then name it as ffmpeg's output (the file is
// this run's own, so ffmpeg may write over it).
bool PrepareOutput(encoder::FrontOptions& options, encoder::OutputFile& output)
{
    std::string message;
    if (!output.Create(options.output, message)) {
        encoder::ReportError(message);
        return false;
    }
    options.output = output.part_path();
    options.overwrite = true;
    return true;
}

// Tells the task which file grows, once ffmpeg has all it needs to write it.
void AnnounceOutput(const encoder::OutputFile& output)
{
    encoder::WriteStatus(encoder::PathLine(kWritingLinePrefix, output.part_path()));
}

// What a script's run encodes, for a stop: whether the picture and the sound are encoded side by side, and
// which of them it encodes.
struct Encoded {
    bool apart = false;
    bool video = false;
    bool audio = false;
};

// ffmpeg's reports end where the output's last packet begins; a run that went to its end wrote that packet's
// length too, which for a short source (a single picture) is the whole of it. The file is read through for
// it, so only after a short run: over a longer one a packet's length is no share of the progress.
void ReportWholeLength(encoder::EncoderProcess& encoder, const encoder::OutputFile& output,
                       const encoder::FrontOptions& options)
{
    constexpr double kShortRunSeconds = 60;
    encoder::StreamEnds ends;
    std::string message;
    if (encoder.Shown() >= kShortRunSeconds ||
        !encoder::ProbeStreamEnds(output.part_path(), ends, message, encoder::FrameSeconds(options)) || !ends.start)
        return;
    encoder.ReportReached(std::max(ends.video.value_or(*ends.start), ends.audio.value_or(*ends.start)) - *ends.start);
}

// Follows ffmpeg to its end; a run that ended well with something to see or hear is published under the
// output's name, or the next free one, and one that read its input to the end cleanly says so last. The
// run's status. A stopped script's run that encoded a picture and a sound first has them end together.
int Publish(encoder::EncoderProcess& encoder, encoder::OutputFile& output, const encoder::FrontOptions& options,
            const Encoded* encoded = nullptr)
{
    using namespace encoder;
    const int status = encoder.Finish();
    if (status != 0)
        return status;
    if (encoded && encoded->video && encoded->audio && encoder.Stopped()) {
        // One ffmpeg encoding both ends them where the stop finds each, its sound often ahead.
        const size_t video = encoded->apart ? kApartVideoCommand : 0;
        const size_t sound = encoded->apart ? kApartSoundCommand : 0;
        EndStreamsTogether(options, output, encoder.StoppedAtWork(video), encoder.StoppedAtWork(sound));
    }
    // A file without a picture or a sound is no result, not even of a stop.
    if (!encoder::HoldsPictureOrSound(output.part_path()))
        return Fail("nothing was converted: the output holds no picture and no sound");
    if (!encoder.Stopped())
        ReportWholeLength(encoder, output, options);
    std::string published, message;
    if (!output.Publish(published, message))
        return Fail(message);
    encoder::WriteStatus(encoder::PathLine(kPublishedLinePrefix, published));
    if (encoder.Complete())
        encoder::WriteStatus(std::string(kCompleteLine) + "\n");
    return 0;
}

// Carries out the script's encode plan (PlanEncode): ffmpeg starts while the source is probed and waits for
// its graph on kGraphFd, unless its arguments need the probe; once the source is probed the plan is
// completed, and an ffmpeg started that no longer fits it is started again.
int ConvertScript(encoder::FrontOptions options)
{
    using namespace encoder;
    std::string message;
    Script script;
    ScriptInput input;
    if (!ReadScriptFile(options.input, script, message) || !PlanScriptInput(script, options.input, input, message))
        return Fail(message);
    const Clip& clip = *script.result;

    OutputFile output;
    if (!PrepareOutput(options, output))
        return 1;
    RunSettings settings;
    settings.output = output.part_path();
    EncoderProcess encoder{settings};
    bool started = false;
    const auto fail = [&](const std::string& why) {
        if (started)
            encoder.Abandon();
        return Fail(why);
    };
    const auto start = [&](const EncodePlan& plan) {
        if (plan.apart)
            return encoder.Start(ComposeApartCommands(FfmpegProgram(), options, input, clip, plan.request, plan.split),
                                 message);
        FfmpegCommand whole{ComposeScriptArgs(FfmpegProgram(), options, input, clip, plan.request), kGraphFd};
        if (plan.request.video && plan.request.audio)
            whole.picture_seconds = FrameSeconds(options);
        return encoder.Start({whole}, message);
    };
    const EncodePlan before = PlanEncode(clip, options, nullptr);
    input.first_frames = before.first_frames;
    if (!before.probe_first) {
        if (!start(before))
            return Fail(message);
        started = true;
    }
    if (!ProbeScriptInput(input, true, message))
        return fail(message);
    const EncodePlan plan = PlanEncode(clip, options, &input);
    if (!plan.error.empty())
        return fail(plan.error);
    input.graph_inputs.seek = plan.seek;
    if (plan.start_again) {
        encoder.Abandon();
        started = false;
    }
    std::vector<std::string> graphs;
    for (const GraphRequest& part : plan.graphs) {
        FilterGraph graph;
        if (!BuildFilterGraph(clip, GraphInputsFor(input, part, plan.request), part, graph, message))
            return fail(message);
        graphs.push_back(graph.text);
    }
    if (!started && !start(plan))
        return Fail(message);
    encoder.SendGraphs(graphs);
    encoder.ExpectOpeningErrors(input.opening_errors);
    AnnounceOutput(output);
    const Encoded encoded{plan.apart, plan.request.video, plan.request.audio};
    return Publish(encoder, output, options, &encoded);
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
    OutputFile output;
    if (!PrepareOutput(options, output))
        return 1;
    AnnounceOutput(output);
    EncoderProcess encoder{RunSettings{}};
    if (!encoder.Start(ComposeDirectArgs(FfmpegProgram(), options), -1, message))
        return Fail(message);
    // While ffmpeg starts: what opening the source says, which ffmpeg says too. Only a regular file is opened
    // twice: a pipe's bytes are ffmpeg's alone.
    ProbeOptions quiet;
    quiet.quiet = true;
    struct stat file = {};
    if (SourceInfo source; stat(options.input.c_str(), &file) == 0 && S_ISREG(file.st_mode) &&
                           ProbeSource(FileUrl(options.input), quiet, source, message))
        encoder.ExpectOpeningErrors(source.opening_errors);
    return Publish(encoder, output, options);
}
