#include "encoder/stopped_output.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "encoder/encoder_process.h"
#include "encoder/ffmpeg_args.h"
#include "encoder/source_probe.h"

namespace encoder {

void EndStreamsTogether(const FrontOptions& options, OutputFile& output, bool video_stopped, bool sound_stopped)
{
    constexpr const char* kFailure = "cannot end the stopped file's picture and sound together";
    std::string message;
    StreamEnds ends;
    if (!ProbeStreamEnds(output.part_path(), ends, message)) {
        ReportError(std::string(kFailure) + ": " + message);
        return;
    }
    std::optional<double> bound;
    for (const auto& [stopped, end] : {std::pair{video_stopped, ends.video}, std::pair{sound_stopped, ends.audio}})
        if (stopped && end)
            bound = std::min(bound.value_or(*end), *end);
    if (!bound)
        return;
    const double last = std::max(ends.video.value_or(*bound), ends.audio.value_or(*bound));
    if (last - *bound <= FrameSeconds(options))
        return;
    OutputFile cut;
    if (!cut.Create(output.target(), message)) {
        ReportError(std::string(kFailure) + ": " + message);
        return;
    }
    RunSettings settings;
    settings.keys_fd = -1;  // the run's keys are spent: its stop has come
    settings.failure = kFailure;
    EncoderProcess copy{settings};
    if (!copy.Start(ComposeCutArgs(FfmpegProgram(), options, output.part_path(), *bound, cut.part_path()), -1,
                    message)) {
        ReportError(std::string(kFailure) + ": " + message);
        return;
    }
    if (copy.Finish() != 0)
        return;
    if (!output.ReplaceWith(cut, message))
        ReportError(std::string(kFailure) + ": " + message);
}

}  // namespace encoder
