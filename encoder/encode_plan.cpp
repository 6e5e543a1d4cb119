#include "encoder/encode_plan.h"

#include "encoder/ffmpeg_args.h"

namespace encoder {

EncodePlan PlanEncode(const Clip& clip, const FrontOptions& options, const ScriptInput* probed)
{
    EncodePlan plan;
    plan.request = RequestFor(options, true);
    // Video and sound encoded side by side when the container allows it.
    plan.apart = EncodesApart(options) && plan.request.video && plan.request.audio;
    plan.probe_first = SeekableTrim(clip) != nullptr;
    plan.first_frames.picture = plan.apart && ApartNeedsFieldOrder(options);
    plan.first_frames.sound = plan.request.pad_sound;
    const bool started = !plan.probe_first;
    const auto graphs = [&plan] {
        plan.graphs = plan.apart ? std::vector<GraphRequest>{VideoPart(plan.request), SoundPart(plan.request)}
                                 : std::vector<GraphRequest>{plan.request};
    };
    if (!probed) {
        graphs();
        return plan;
    }
    const GraphInputs& found = probed->graph_inputs;
    if (plan.request.video && found.video.empty()) {
        plan.error = "the source \"" + clip.source->path + "\" has no video stream";
        return plan;
    }
    // Sound alone asked of a silent source: ffmpeg would only say its output has no stream.
    if (!plan.request.video && plan.request.audio && found.audio.empty()) {
        plan.error = "the source \"" + clip.source->path + "\" has no audio stream";
        return plan;
    }
    if (plan.probe_first && probed->seekable)
        plan.seek = InputSeekFor(clip, found.frame_rate);
    if (plan.request.audio && found.audio.empty()) {
        // A source without sound: (start again) without an audio output, one ffmpeg.
        plan.start_again = started;
        plan.request = RequestFor(options, false);
        plan.apart = false;
    }
    ScriptInput sought = *probed;
    sought.graph_inputs.seek = plan.seek;
    if (plan.apart && !(ClockLag(sought, VideoPart(plan.request), plan.request) &&
                        ClockLag(sought, SoundPart(plan.request), plan.request))) {
        // Where an ffmpeg reading the picture or the sound alone counts the time from cannot be foretold: (start
        // again) one ffmpeg reads both.
        plan.start_again = started;
        plan.apart = false;
    }
    // The muxer started before the probe was not told an interlaced picture's field order: (start again) told.
    if (plan.apart && !ApartFieldOrder(options, *probed).empty())
        plan.start_again = started;
    graphs();
    return plan;
}

}  // namespace encoder
