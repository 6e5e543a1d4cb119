#include "encoder/encode_plan.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <variant>

#include "encoder/ffmpeg_args.h"

namespace encoder {

namespace {

// Longer than any run: what ApartPays says of the encoder alone.
constexpr double kLong = std::numeric_limits<double>::infinity();

// The seconds of the source a run converts: from its first trim's first frame to its last, or to the source's
// end; NaN when the probe found no length and no trim ends it.
double ConvertedSeconds(const Clip& clip, const ScriptInput& probed)
{
    const double rate = probed.graph_inputs.frame_rate;
    for (const Edit& edit : clip.edits.InOrder()) {
        const auto* trim = std::get_if<TrimEdit>(&edit);
        if (!trim)
            continue;
        if (rate <= 0)
            return probed.duration;
        const double rest = probed.duration - static_cast<double>(trim->first) / rate;
        if (trim->last <= 0)
            return rest;
        const double trimmed = static_cast<double>(trim->last - trim->first + 1) / rate;
        return std::isnan(rest) ? trimmed : std::min(trimmed, rest);
    }
    return probed.duration;
}

// What SplitPicture asks of the script and the command, before the source is known: a run's grid of frames,
// no further inputs, an encoder that gives its pictures in the order shown (EncodesInShownOrder: a reordering
// one starts its stream with packets whose decoding times it leaves open), and no trim that starts later
// (that counts the run's time from its first frame; one that only ends it changes nothing before its end).
bool MaySplit(const Clip& clip, const FrontOptions& options)
{
    if (FrameSeconds(options) <= 0 || !ExtraInputsOf(clip).empty() || !EncodesInShownOrder(options))
        return false;
    for (const Edit& edit : clip.edits.InOrder())
        if (const auto* trim = std::get_if<TrimEdit>(&edit); trim && trim->first > 0)
            return false;
    return true;
}

// One ffmpeg decodes a picture and encodes it by turns on one thread, however many the encoder has: two, each
// on its part, keep twice as much going (the second decodes the first part too, which costs little beside
// encoding it). The second part must take up exactly at the first part's end: its output starts
// at a time, and the run's grid of frames must put the same picture there. So only where MaySplit, for a
// source of the output's own rate whose first picture ffmpeg places on the grid without doubt (it doubles a
// first picture that lies half a frame or more into the grid).
void SplitPicture(const Clip& clip, const FrontOptions& options, const ScriptInput& probed, EncodePlan& plan)
{
    const double frame = FrameSeconds(options);
    const double rate = probed.graph_inputs.frame_rate;
    if (!MaySplit(clip, options) || rate <= 0 || std::abs(rate * frame - 1) > 1e-3 || plan.seek > 0)
        return;
    const double seconds = ConvertedSeconds(clip, probed);
    const std::optional<double> start = PictureStart(probed, plan.request);
    if (std::isnan(seconds) || !ApartPays(options, seconds) || !start)
        return;
    // ffmpeg doubles a first picture half a frame or more into the grid, and the pictures after it come a
    // frame later.
    const double phase = *start / frame;
    if (phase < 0 || phase >= 1 || std::abs(phase - 0.5) < 0.1)
        return;
    const int64_t doubled = phase >= 0.5 ? 1 : 0;
    const auto frames = static_cast<int64_t>(seconds / frame / 2);
    // The second part reads what the first does, a timestamp that jumps included, and keeps the picture that
    // comes at frame `frames`, counting its own grid from a quarter of a frame before it.
    plan.split.frames = frames;
    plan.split.output_seek = (static_cast<double>(frames - doubled) + phase - 0.25) * frame;
}

}  // namespace

EncodePlan PlanEncode(const Clip& clip, const FrontOptions& options, const ScriptInput* probed)
{
    EncodePlan plan;
    plan.request = RequestFor(options, true);
    // Video and sound encoded side by side where the container allows it and it pays (ApartPays), which the
    // length the probe finds decides: until then one ffmpeg starts, which gives way to the side-by-side run
    // where that pays, so that a short run waits for nothing.
    bool may_go_apart = EncodesApart(options) && plan.request.video && plan.request.audio && ApartPays(options, kLong);
    // A DVD title is seldom short: it starts side by side while it is probed (and starts again as one ffmpeg
    // where it is short after all). Unless its picture may go in two parts, which only the probe tells: the
    // three processes started meanwhile would give way to four.
    plan.apart = may_go_apart && clip.source->kind == ClipSource::Kind::DvdTitleSet;
    plan.probe_first = SeekableTrim(clip) != nullptr || (plan.apart && MaySplit(clip, options));
    plan.first_frames.picture = may_go_apart && ApartNeedsFieldOrder(options);
    plan.first_frames.sound = plan.request.pad_sound;
    const bool started = !plan.probe_first;
    const auto graphs = [&plan] {
        plan.graphs = plan.apart ? std::vector<GraphRequest>{VideoPart(plan.request), SoundPart(plan.request)}
                                 : std::vector<GraphRequest>{plan.request};
        if (plan.split.frames > 0)
            plan.graphs.push_back(VideoPart(plan.request));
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
        may_go_apart = false;
    }
    ScriptInput sought = *probed;
    sought.graph_inputs.seek = plan.seek;
    // Apart also only where each part's clock can be foretold: where an ffmpeg reading the picture or the sound
    // alone counts the time from.
    const bool apart_before = plan.apart;
    plan.apart = may_go_apart && ApartPays(options, ConvertedSeconds(clip, *probed)) &&
                 ClockLag(sought, VideoPart(plan.request), plan.request) &&
                 ClockLag(sought, SoundPart(plan.request), plan.request);
    if (plan.apart != apart_before)
        plan.start_again = started;
    // The muxer started before the probe was not told an interlaced picture's field order: (start again) told.
    if (plan.apart && apart_before && !ApartFieldOrder(options, *probed).empty())
        plan.start_again = started;
    if (plan.apart) {
        SplitPicture(clip, options, sought, plan);
        if (plan.split.frames > 0)
            plan.start_again = started;  // the picture's two parts: four processes, not three
    }
    graphs();
    return plan;
}

}  // namespace encoder
