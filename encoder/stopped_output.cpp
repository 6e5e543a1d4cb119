#include "encoder/stopped_output.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "encoder/encoder_process.h"
#include "encoder/ffmpeg_args.h"
#include "encoder/source_probe.h"

namespace encoder {
namespace {

constexpr const char* kFailure = "cannot end the stopped file's picture and sound together";

// Where the first count packets of a stream end when shown: the latest start plus duration; nothing for none.
std::optional<double> End(const std::vector<PacketTime>& packets, size_t count)
{
    std::optional<double> end;
    for (size_t i = 0; i < count && i < packets.size(); ++i)
        if (!std::isnan(packets[i].start))
            end = std::max(end.value_or(packets[i].start + packets[i].duration),
                           packets[i].start + packets[i].duration);
    return end;
}

std::optional<double> End(const std::vector<PacketTime>& packets)
{
    return End(packets, packets.size());
}

// How many packets of a stream, in the file's order, end it by bound: those before the first one shown
// mostly after it. A reordered picture decoded later may be shown earlier, but it is decoded from those
// before it, so nothing after the first packet left out is kept.
size_t KeptBefore(const std::vector<PacketTime>& packets, double bound)
{
    size_t kept = 0;
    while (kept < packets.size() && !(packets[kept].start + packets[kept].duration / 2 >= bound))
        ++kept;
    return kept;
}

void Fail(const std::string& why)
{
    ReportError(std::string(kFailure) + ": " + why);
}

}  // namespace

void EndStreamsTogether(const FrontOptions& options, OutputFile& output, bool video_stopped, bool sound_stopped)
{
    std::string message;
    StreamPackets packets;
    if (!ProbeStreamPackets(output.part_path(), packets, message))
        return Fail(message);
    const std::optional<double> video_end = End(packets.video);
    const std::optional<double> audio_end = End(packets.audio);
    if ((video_stopped && !video_end) || (sound_stopped && !audio_end))
        return Fail(std::string("the stopped file holds no ") + (video_end ? "sound" : "picture"));
    // Only where the stop ended a stream: one whose encoder had ended by itself ends where its input does.
    std::optional<double> bound;
    for (const auto& [stopped, end] : {std::pair{video_stopped, video_end}, std::pair{sound_stopped, audio_end}})
        if (stopped)
            bound = std::min(bound.value_or(*end), *end);
    if (!bound)
        return;
    const double last = std::max(video_end.value_or(*bound), audio_end.value_or(*bound));
    if (last - *bound <= FrameSeconds(options))
        return;
    // The picture is cut first: where it can end (a group of reordered pictures goes whole) bounds the sound.
    const size_t video_kept = KeptBefore(packets.video, *bound);
    const double sound_bound = video_kept < packets.video.size()
                                   ? std::min(*bound, End(packets.video, video_kept).value_or(*bound))
                                   : *bound;
    const size_t audio_kept = KeptBefore(packets.audio, sound_bound);
    if ((!packets.video.empty() && video_kept == 0) || (!packets.audio.empty() && audio_kept == 0))
        return Fail("nothing of the " + std::string(video_kept == 0 ? "picture" : "sound") + " would be left");
    const auto cut = [](size_t kept, const std::vector<PacketTime>& all) {
        return kept < all.size() ? std::optional<size_t>(kept) : std::nullopt;
    };
    const std::optional<size_t> video_cut = cut(video_kept, packets.video);
    const std::optional<size_t> audio_cut = cut(audio_kept, packets.audio);
    if (!video_cut && !audio_cut)
        return;
    OutputFile trimmed;
    if (!trimmed.Create(output.target(), message))
        return Fail(message);
    RunSettings settings;
    settings.keys_fd = -1;  // the run's keys are spent: its stop has come
    settings.failure = kFailure;
    EncoderProcess copy{settings};
    if (!copy.Start(ComposeCutArgs(FfmpegProgram(), options, output.part_path(), video_cut, audio_cut,
                                   trimmed.part_path()),
                    -1, message))
        return Fail(message);
    if (copy.Finish() != 0)
        return;
    if (!output.ReplaceWith(trimmed, message))
        Fail(message);
}

}  // namespace encoder
