#include "encoder/ffmpeg_args.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <numeric>
#include <optional>
#include <string_view>
#include <thread>
#include <utility>

#include "script/filter_text.h"

namespace encoder {
namespace {

std::vector<std::string> Quiet(const std::string& program)
{
    return {program, "-hide_banner", "-nostats", "-loglevel", "error"};
}

std::vector<std::string> Head(const std::string& program)
{
    std::vector<std::string> args = Quiet(program);
    args.insert(args.end(), {"-progress", "pipe:1"});
    return args;
}

// What ffmpeg itself decides from the container when it writes it, and the encoders writing into a pipe
// must be told: whether the codecs' headers go into the stream or into the container (global), and how
// frames are timed for it (cfr: frames repeated or dropped to the rate; vfr: dropped only). Muxing from a
// stream copy is checked for these containers; the others (MPEG program streams and the disc formats, ASF,
// Ogg) keep one ffmpeg: their muxers need what a copy loses (audio block sizes, Vorbis packet lengths) or
// interleave by their own rules.
// The field order of the picture (interlaced or not) is lost on the way through a pipe, and the containers
// that record it are told it (fields).
struct ApartContainer {
    std::string_view format;
    bool global_headers;
    std::string_view fps_mode;
    bool fields;
};
constexpr ApartContainer kApartContainers[] = {
    {"mp4", true, "cfr", false},     {"mov", true, "cfr", true},  {"3gp", true, "cfr", true},
    {"matroska", true, "vfr", true}, {"webm", true, "vfr", true}, {"flv", true, "vfr", false},
    {"avi", false, "vfr", false},
};

// Containers that place the sound by its samples alone (a late start or a gap in its timestamps is lost):
// the graph fills them with silence.
constexpr std::string_view kSampleTimedContainers[] = {"avi"};

// The encoders' streams travel in NUT, which keeps every timestamp exactly. NUT cannot hold negative
// ones (an audio encoder's priming starts before zero), so they are moved this far ahead and back again.
constexpr std::string_view kPipeTimeShift = "1000";
// Where the muxer reads the encoders' streams.
constexpr int kVideoFeedFd = 3;
// Packets of sound the muxer may hold ahead of the picture: over ten minutes of AAC or MP3.
constexpr const char* kSoundQueuePackets = "32768";
constexpr int kSoundFeedFd = 4;
// Where each encoder reports how far its stream has got; the run's progress follows both. Not the muxer: under
// -copyts ffmpeg counts the time it reports from the first end it saw, which is wherever the sound had got when
// no picture had come yet (a slow-starting encoder such as x265's: the whole run reported as a few tenths of a
// second).
constexpr int kEncoderProgressFd = 5;

// Output options, by the stream they set: the rest (the container) is the muxer's.
constexpr std::string_view kVideoOptions[] = {"-c:v", "-b:v", "-s", "-r", "-aspect", "-pix_fmt", "-fpre"};
constexpr std::string_view kSoundOptions[] = {"-c:a", "-b:a", "-ar", "-ac"};
constexpr std::string_view kMuxOptions[] = {"-f"};

bool OneOf(const std::string& option, const auto& names)
{
    return std::find(std::begin(names), std::end(names), option) != std::end(names);
}

std::string OptionValue(const std::vector<std::string>& options, const std::string& name)
{
    std::string value;
    for (size_t i = 0; i + 1 < options.size(); i += 2)
        if (options[i] == name)
            value = options[i + 1];
    return value;
}

const ApartContainer* ApartContainerOf(const FrontOptions& options)
{
    const std::string format = OptionValue(options.output_options, "-f");
    for (const ApartContainer& c : kApartContainers)
        if (c.format == format)
            return &c;
    return nullptr;
}

bool IsDigits(std::string_view text)
{
    return !text.empty() && text.size() <= 9 && text.find_first_not_of("0123456789") == std::string_view::npos &&
           text.find_first_not_of('0') != std::string_view::npos;
}

struct Fraction {
    int64_t num = 0;
    int64_t den = 0;
};

// A frame rate "n/d", or a whole or decimal number ("25", "25.000", "12.5") as its exact fraction in lowest
// terms, as ffmpeg reads it; nothing for any other form, or a decimal ffmpeg would round (a term past 1001000).
std::optional<Fraction> RateFraction(const std::string& rate)
{
    constexpr int64_t kLargestTerm = 1001000;
    const size_t slash = rate.find('/');
    if (slash != std::string::npos) {
        const std::string num = rate.substr(0, slash);
        const std::string den = rate.substr(slash + 1);
        if (!IsDigits(num) || !IsDigits(den))
            return std::nullopt;
        return Fraction{std::stoll(num), std::stoll(den)};
    }
    const size_t point = rate.find('.');
    const std::string whole = rate.substr(0, point);
    const std::string decimals = point == std::string::npos ? "" : rate.substr(point + 1);
    const auto digits = [](const std::string& text, size_t most) {
        return text.size() <= most && text.find_first_not_of("0123456789") == std::string::npos;
    };
    if (whole.empty() || !digits(whole, 7) || !digits(decimals, 6))
        return std::nullopt;
    Fraction exact{std::stoll(whole + decimals), 1};
    for (size_t i = 0; i < decimals.size(); ++i)
        exact.den *= 10;
    if (exact.num == 0)
        return std::nullopt;
    const int64_t common = std::gcd(exact.num, exact.den);
    const Fraction lowest{exact.num / common, exact.den / common};
    if (lowest.num > kLargestTerm || lowest.den > kLargestTerm)
        return std::nullopt;
    return lowest;
}

// The encoder's time base for a frame rate RateFraction reads: "d:n" of its fraction; empty for any other
// form. The muxer is told it, as one ffmpeg tells its muxer, which derives the stream's clock from it.
std::string TimeBaseOf(const std::string& rate)
{
    const std::optional<Fraction> f = RateFraction(rate);
    return f ? std::to_string(f->den) + ":" + std::to_string(f->num) : std::string();
}

// Where the source is sought to, in whole microseconds as ffmpeg reads times, so that every input counts
// from exactly the same point; 0 for no seek.
int64_t SeekMicroseconds(const ScriptInput& input)
{
    return std::max<int64_t>(std::llround(input.graph_inputs.seek * 1e6), 0);
}

// Whether the video's input is sought to a key frame at a trim's start rather than exactly.
bool SeeksToKeyFrame(const ScriptInput& input, const GraphRequest& request)
{
    return SeekMicroseconds(input) > 0 && input.graph_inputs.key_frame_seek && request.video;
}

// Whether the sound of a sought source comes from an input of its own, after the video's.
bool SoundInputApart(const ScriptInput& input, const GraphRequest& request)
{
    return SeeksToKeyFrame(input, request) && request.audio;
}

// The source's inputs and the further inputs, with the input seek.
void Inputs(std::vector<std::string>& args, const ScriptInput& input, const Clip& clip, const GraphRequest& request)
{
    const auto open = [&](std::initializer_list<std::string> seek_options) {
        args.insert(args.end(), input.input_options.begin(), input.input_options.end());
        args.insert(args.end(), seek_options);
        args.insert(args.end(), {"-i", input.url});
    };
    const int64_t seek_us = SeekMicroseconds(input);
    const auto seconds = [](int64_t us) { return FormatNumber(static_cast<double>(us) / 1e6); };
    // Sought to a key frame: just past the trim's first frame, its frames all kept, counted from the point
    // the exact seek gives (they start earlier: the graph drops them).
    const bool key_frame = SeeksToKeyFrame(input, request);
    if (key_frame) {
        const double rate = input.graph_inputs.frame_rate;
        const int64_t frame_us = rate > 0 ? std::llround(1e6 / rate) : 0;
        open({"-noaccurate_seek", "-ss", seconds(seek_us + frame_us), "-itsoffset", seconds(frame_us)});
    }
    // Sought exactly: ffmpeg decodes from the key frame before the point, drops what comes before it and
    // counts the input's time from it.
    if (!key_frame || request.audio) {
        if (seek_us > 0)
            open({"-ss", seconds(seek_us)});
        else
            open({});
    }
    if (!request.video)
        return;
    // The further inputs (subtitles) are shifted as far as the source, so they keep their place against
    // the picture.
    for (const std::string& extra : ExtraInputsOf(clip)) {
        if (seek_us > 0)
            args.insert(args.end(), {"-itsoffset", seconds(-seek_us)});
        args.push_back("-i");
        args.push_back(FileUrl(extra));
    }
}

// The graph read from kGraphFd and its outputs mapped.
void Graph(std::vector<std::string>& args, const GraphRequest& request)
{
    if (request.video || request.audio) {
        args.push_back("-filter_complex_script");
        args.push_back("pipe:" + std::to_string(kGraphFd));
    }
    if (request.video) {
        args.push_back("-map");
        args.push_back("[" + request.video_out + "]");
    }
    if (request.audio) {
        args.push_back("-map");
        args.push_back("[" + request.audio_out + "]");
    }
}

void Tail(std::vector<std::string>& args, const FrontOptions& options)
{
    args.insert(args.end(), options.output_options.begin(), options.output_options.end());
    args.push_back(options.overwrite ? "-y" : "-n");
    args.push_back(FileUrl(options.output));
}

}  // namespace

std::string FfmpegProgram()
{
    const char* override_path = std::getenv("QVC_FFMPEG");
    return override_path && *override_path ? override_path : "/usr/bin/ffmpeg";
}

std::string FileUrl(const std::string& path)
{
    return "file:" + path;
}

GraphRequest RequestFor(const FrontOptions& options, bool source_has_audio)
{
    GraphRequest request;
    request.video = !options.no_video;
    request.audio = !options.no_audio && source_has_audio;
    request.always_route = true;
    request.pad_sound = OneOf(OptionValue(options.output_options, "-f"), kSampleTimedContainers);
    return request;
}

std::vector<std::string> ComposeScriptArgs(const std::string& program, const FrontOptions& options,
                                           const ScriptInput& input, const Clip& clip, const GraphRequest& request)
{
    std::vector<std::string> args = Head(program);
    Inputs(args, input, clip, request);
    Graph(args, request);
    Tail(args, options);
    return args;
}

bool EncodesApart(const FrontOptions& options)
{
    if (options.no_video || options.no_audio || !ApartContainerOf(options) ||
        TimeBaseOf(OptionValue(options.output_options, "-r")).empty())
        return false;
    for (size_t i = 0; i < options.output_options.size(); i += 2) {
        const std::string& option = options.output_options[i];
        if (!OneOf(option, kVideoOptions) && !OneOf(option, kSoundOptions) && !OneOf(option, kMuxOptions))
            return false;
    }
    return options.output_options.size() % 2 == 0;
}

bool ApartPays(const FrontOptions& options, double seconds)
{
    constexpr std::string_view kCostlyEncoders[] = {"libx264", "libx265", "libvpx", "libvpx-vp9"};
    constexpr double kLeastSeconds = 60;
    return OneOf(OptionValue(options.output_options, "-c:v"), kCostlyEncoders) && seconds >= kLeastSeconds;
}

bool EncodesInShownOrder(const FrontOptions& options)
{
    if (OptionValue(options.output_options, "-c:v") != "libx264" || options.preset_file.empty())
        return false;
    std::ifstream presets(options.preset_file);
    bool in_order = false;
    for (std::string line; std::getline(presets, line);) {
        line.erase(std::remove_if(line.begin(), line.end(), [](unsigned char c) { return std::isspace(c); }),
                   line.end());
        if (line == "preset=ultrafast" || line == "bf=0")
            in_order = true;
        else if (line.rfind("bf=", 0) == 0 || line.rfind("preset=", 0) == 0)
            return false;
    }
    return in_order;
}

namespace {

// Where an ffmpeg reading the chosen streams of request counts input 0's time from, on the source's clock;
// nothing when that cannot be foretold.
std::optional<double> ClockOrigin(const ScriptInput& input, const GraphRequest& request)
{
    const ScriptInput::Clock& clock = input.clock;
    // A sought input counts from the point sought to.
    if (!clock.from_read_streams || std::isnan(clock.start) || SeekMicroseconds(input) > 0)
        return 0.0;
    double earliest = std::numeric_limits<double>::infinity();
    const auto take = [&](double start) {
        if (!std::isnan(start))
            earliest = std::min(earliest, start);
    };
    if (request.video) {
        take(clock.video);
        take(clock.subtitle);
    }
    if (request.audio)
        take(clock.audio);
    // A stream whose start the probe did not reach starts later than those it did, unless none was reached.
    if (std::isinf(earliest))
        return std::nullopt;
    return std::max(earliest, clock.start);
}

}  // namespace

std::optional<double> PictureStart(const ScriptInput& input, const GraphRequest& run)
{
    const ScriptInput::Clock& clock = input.clock;
    if (std::isnan(clock.video) || std::isnan(clock.start) || SeekMicroseconds(input) > 0)
        return std::nullopt;
    // Without a clock that starts over ffmpeg counts from the source's start.
    const std::optional<double> origin = clock.from_read_streams ? ClockOrigin(input, run) : clock.start;
    if (!origin)
        return std::nullopt;
    return clock.video - *origin;
}

std::optional<double> ClockLag(const ScriptInput& input, const GraphRequest& part, const GraphRequest& run)
{
    const std::optional<double> part_origin = ClockOrigin(input, part);
    const std::optional<double> run_origin = ClockOrigin(input, run);
    if (!part_origin || !run_origin)
        return std::nullopt;
    return *part_origin - *run_origin;
}

namespace {

// Where the chosen sound's stream starts after the time an ffmpeg reading the streams of run counts from, in
// seconds; nothing when unknown or the input is sought.
std::optional<double> SoundStartAfterOrigin(const ScriptInput& input, const GraphRequest& run)
{
    const ScriptInput::Clock& clock = input.clock;
    if (!run.audio || std::isnan(clock.audio) || std::isnan(clock.start) || SeekMicroseconds(input) > 0)
        return std::nullopt;
    // Without a clock that starts over ffmpeg counts from the source's start.
    const std::optional<double> origin = clock.from_read_streams ? ClockOrigin(input, run) : clock.start;
    if (!origin)
        return std::nullopt;
    return clock.audio - *origin;
}

}  // namespace

GraphInputs GraphInputsFor(const ScriptInput& input, const GraphRequest& request, const GraphRequest& run)
{
    GraphInputs inputs = GraphInputsFor(input, request);
    inputs.clock_shift = ClockLag(input, request, run).value_or(0);
    inputs.sound_start = SoundStartAfterOrigin(input, run).value_or(0);
    return inputs;
}

GraphInputs GraphInputsFor(const ScriptInput& input, const GraphRequest& request)
{
    GraphInputs inputs = input.graph_inputs;
    if (!SoundInputApart(input, request))
        return inputs;
    if (const size_t colon = inputs.audio.find(':'); colon != std::string::npos)
        inputs.audio = "1" + inputs.audio.substr(colon);
    inputs.extra_subtitle = [](size_t n) { return std::to_string(n + 2) + ":s:0"; };
    return inputs;
}

GraphRequest VideoPart(GraphRequest request)
{
    request.audio = false;
    return request;
}

GraphRequest SoundPart(GraphRequest request)
{
    request.video = false;
    return request;
}

bool ApartNeedsFieldOrder(const FrontOptions& options)
{
    const ApartContainer* container = ApartContainerOf(options);
    return container && container->fields;
}

std::string ApartFieldOrder(const FrontOptions& options, const ScriptInput& input)
{
    if (!ApartNeedsFieldOrder(options) ||
        (input.fields != StreamInfo::Fields::TopFirst && input.fields != StreamInfo::Fields::BottomFirst))
        return {};
    const bool top = input.fields == StreamInfo::Fields::TopFirst;
    // As ffmpeg sets its encoder's from the first picture: MJPEG codes the fields apart.
    if (OptionValue(options.output_options, "-c:v") == "mjpeg")
        return top ? "tt" : "bb";
    return top ? "tb" : "bt";
}

std::vector<FfmpegCommand> ComposeApartCommands(const std::string& program, const FrontOptions& options,
                                                const ScriptInput& input, const Clip& clip, const GraphRequest& request,
                                                const PictureSplit& split)
{
    const ApartContainer& container = *ApartContainerOf(options);
    const std::vector<std::string>& all = options.output_options;
    const auto encoder = [&](const GraphRequest& part, const auto& names, const char* stream,
                             std::initializer_list<std::string> part_options = {},
                             const std::string& shift = std::string(kPipeTimeShift)) {
        std::vector<std::string> args = Quiet(program);
        Inputs(args, input, clip, part);
        Graph(args, part);
        for (size_t i = 0; i + 1 < all.size(); i += 2)
            if (OneOf(all[i], names))
                args.insert(args.end(), {all[i], all[i + 1]});
        if (part.video)
            args.insert(args.end(), {"-fps_mode", std::string(container.fps_mode)});
        else  // often, so that a stop soon learns the sound encoder has begun its output
            args.insert(args.end(), {"-stats_period", "0.1"});
        args.insert(args.end(), part_options);
        args.insert(args.end(), {"-progress", "pipe:" + std::to_string(kEncoderProgressFd)});
        if (!container.global_headers)
            args.insert(args.end(), {std::string("-flags:") + stream, "-global_header"});
        args.insert(args.end(), {"-output_ts_offset", shift, "-f", "nut", "pipe:1"});
        return args;
    };
    std::vector<std::string> mux = Quiet(program);
    mux.push_back("-nostdin");
    const std::string back = "-" + std::string(kPipeTimeShift);
    // The sound, encoded far faster than the picture, is read ahead into the muxer's queue rather than kept
    // waiting for it: it is done long before the picture, also where the picture's second part comes all at once
    // after the first.
    for (const int fd : {kVideoFeedFd, kSoundFeedFd})
        mux.insert(mux.end(), {"-thread_queue_size", fd == kSoundFeedFd ? kSoundQueuePackets : "0", "-itsoffset", back,
                               "-f", "nut", "-i", "pipe:" + std::to_string(fd)});
    // The streams keep the encoders' timestamps; reading whichever is behind keeps them interleaved.
    mux.insert(mux.end(), {"-map", "0:v", "-map", "1:a", "-c", "copy", "-copyts", "-time_base:v",
                           TimeBaseOf(OptionValue(all, "-r"))});
    if (const std::string order = ApartFieldOrder(options, input); !order.empty())
        mux.insert(mux.end(), {"-field_order:v", order});
    for (size_t i = 0; i + 1 < all.size(); i += 2)
        if (OneOf(all[i], kMuxOptions))
            mux.insert(mux.end(), {all[i], all[i + 1]});
    mux.push_back(options.overwrite ? "-y" : "-n");
    mux.push_back(FileUrl(options.output));
    if (split.frames <= 0)
        return {FfmpegCommand{encoder(VideoPart(request), kVideoOptions, "v"), kGraphFd, kVideoFeedFd, true,
                              kEncoderProgressFd},
                FfmpegCommand{encoder(SoundPart(request), kSoundOptions, "a"), kGraphFd, kSoundFeedFd, true,
                              kEncoderProgressFd},
                FfmpegCommand{mux, -1, -1, false, -1, false}};
    // The second part's pictures count on from the first's last: its output's first picture is the grid's
    // frame split.frames. It reads the source as the first part does, from its start: sought, ffmpeg would count
    // a source whose clock jumps otherwise.
    const double first_part_seconds = static_cast<double>(split.frames) * FrameSeconds(options);
    // Two decoders each with a thread a core, beside two encoders with more, spend the processor on waiting for
    // each other: each part decodes on a quarter of the cores.
    const auto few_decoder_threads = [](std::vector<std::string> args) {
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        args.insert(std::find(args.begin(), args.end(), "-i"), {"-threads", std::to_string(std::max(2u, cores / 4))});
        return args;
    };
    FfmpegCommand rest{few_decoder_threads(
                           encoder(VideoPart(request), kVideoOptions, "v", {"-ss", FormatNumber(split.output_seek)},
                                   FormatNumber(std::stod(std::string(kPipeTimeShift)) + first_part_seconds))),
                       kGraphFd, -1, true, kEncoderProgressFd};
    rest.continues = static_cast<int>(kApartVideoCommand);
    rest.progress_offset = first_part_seconds;
    return {FfmpegCommand{few_decoder_threads(encoder(VideoPart(request), kVideoOptions, "v",
                                                      {"-frames:v", std::to_string(split.frames)})),
                          kGraphFd, kVideoFeedFd, true, kEncoderProgressFd},
            FfmpegCommand{encoder(SoundPart(request), kSoundOptions, "a"), kGraphFd, kSoundFeedFd, true,
                          kEncoderProgressFd},
            std::move(rest), FfmpegCommand{mux, -1, -1, false, -1, false}};
}

double FrameSeconds(const FrontOptions& options)
{
    const std::optional<Fraction> f = RateFraction(OptionValue(options.output_options, "-r"));
    return f ? static_cast<double>(f->den) / static_cast<double>(f->num) : 0;
}

std::vector<std::string> ComposeCutArgs(const std::string& program, const FrontOptions& options,
                                        const std::string& from, std::optional<size_t> video_packets,
                                        std::optional<size_t> audio_packets, const std::string& to)
{
    std::vector<std::string> args = Quiet(program);
    // Data streams are the muxer's own (a DVD's navigation packets): it writes them again, and takes none.
    args.insert(args.end(), {"-nostdin", "-copyts", "-i", FileUrl(from), "-map", "0", "-map", "-0:d", "-c", "copy"});
    // Counted per stream: -frames ends every stream of the file once one has its count, and -to cuts in the
    // order pictures are decoded, not shown.
    for (const auto& [stream, count] : {std::pair{"v", video_packets}, std::pair{"a", audio_packets}})
        if (count)
            args.insert(args.end(),
                        {std::string("-bsf:") + stream, "noise=drop=gte(n\\," + std::to_string(*count) + ")"});
    const std::vector<std::string>& all = options.output_options;
    for (size_t i = 0; i + 1 < all.size(); i += 2)
        if (OneOf(all[i], kMuxOptions))
            args.insert(args.end(), {all[i], all[i + 1]});
    args.insert(args.end(), {"-y", FileUrl(to)});
    return args;
}

std::vector<std::string> ComposeDirectArgs(const std::string& program, const FrontOptions& options)
{
    std::vector<std::string> args = Head(program);
    args.push_back("-i");
    args.push_back(FileUrl(options.input));
    Tail(args, options);
    return args;
}

}  // namespace encoder
