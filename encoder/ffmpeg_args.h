#pragma once
// The argument vector that runs Debian's ffmpeg for one conversion: machine-readable progress on its
// standard output, errors only on its standard error, and the output never replaced unless asked (the
// front asks only for its own temporary file).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "encoder/command_line.h"
#include "encoder/encoder_process.h"
#include "encoder/script_input.h"
#include "script/ffmpeg_filter_graph.h"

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

// Whether a script's video and sound may be encoded by two ffmpeg processes at once (ffmpeg runs its
// encoding on one thread, so the sound would wait behind the picture), each writing to a pipe, and joined by
// a third that copies both into the output. Only for the containers in which the copy gives the streams,
// timestamps and headers one ffmpeg writes, and a frame rate given as a whole or decimal number ("25", "25.000",
// as the tasks write a probed rate) or a fraction.
bool EncodesApart(const FrontOptions& options);

// Whether encoding apart pays for the two more processes it takes, for a run that converts seconds of the
// source (NaN when unknown: it does not). Their start-up and the streams' way through the muxer cost about
// what a few seconds of pictures cost a costly encoder (H.264, H.265, VP8, VP9), whose run then ends sooner
// by the whole of the sound's encode; beside a cheap encoder, or over a short run, they cost more than the
// time they save.
bool ApartPays(const FrontOptions& options, double seconds);

// Whether the picture encoder gives its pictures in the order they are shown, each packet timed, so that a second
// part's stream can follow a first's: x264 with presets that make no reordered pictures (ultrafast, or B-frames
// off), as the tasks' presets file gives it.
bool EncodesInShownOrder(const FrontOptions& options);

// A side-by-side run's picture encoded in two parts at once: the first part's pictures (0: one part), and where
// on the run's clock the second part's output begins, a quarter of a frame before the picture that follows them.
struct PictureSplit {
    int64_t frames = 0;
    double output_seek = 0;
};

// The commands of such a run, in the order video encoder, sound encoder, muxer. The encoders read their
// graphs (the video part and the sound part of the script's) on kGraphFd; both encoders report the run's
// progress. A split picture (split.frames > 0) has a second video encoder, after the sound encoder, for the
// pictures after the first's; its stream follows the first's to the muxer.
inline constexpr size_t kApartVideoCommand = 0;
inline constexpr size_t kApartSoundCommand = 1;
std::vector<FfmpegCommand> ComposeApartCommands(const std::string& program, const FrontOptions& options,
                                                const ScriptInput& input, const Clip& clip, const GraphRequest& request,
                                                const PictureSplit& split = {});

// Where the chosen picture's first frame lies on the clock of an ffmpeg reading the streams of run, in seconds;
// nothing when the probe did not find it.
std::optional<double> PictureStart(const ScriptInput& input, const GraphRequest& run);

// Whether the muxer of such a run is told the picture's field order (ApartFieldOrder): its container records
// it, and the encoder's stream through the pipe does not carry it.
bool ApartNeedsFieldOrder(const FrontOptions& options);

// The field order ("-field_order") the muxer of such a run gives the picture: what one ffmpeg gives its encoder
// from an interlaced first picture (ScriptInput::fields); empty for a progressive or unknown one, or a
// container that does not record it.
std::string ApartFieldOrder(const FrontOptions& options, const ScriptInput& input);

// The graph's view of the inputs that the commands above open for request: a sought source's sound, when
// the picture is taken too, comes from an input of its own, after the picture's and before the further ones.
// When request is a part of run (VideoPart, SoundPart), its times are counted from where one ffmpeg reading
// all of run counts them (ClockLag).
GraphInputs GraphInputsFor(const ScriptInput& input, const GraphRequest& request);
GraphInputs GraphInputsFor(const ScriptInput& input, const GraphRequest& request, const GraphRequest& run);

// How much later an ffmpeg reading the source's streams of part counts the source's time from than one
// reading those of run, in seconds: in a container whose clock may start over ffmpeg counts from the
// earliest start among the streams it reads (ScriptInput::Clock). Nothing when the probe did not find where
// part's streams start.
std::optional<double> ClockLag(const ScriptInput& input, const GraphRequest& part, const GraphRequest& run);

// The requests for the two graphs of such a run: the video alone, the sound alone.
GraphRequest VideoPart(GraphRequest request);
GraphRequest SoundPart(GraphRequest request);

// The length of one frame at the options' frame rate ("-r"), in seconds; 0 when no rate is given.
double FrameSeconds(const FrontOptions& options);

// A stopped run's file copied into another of the options' format: every stream but data streams as it is
// (timestamps, headers and all), but of the picture only its first video_packets packets and of the sound its
// first audio_packets, in the file's order, where given.
std::vector<std::string> ComposeCutArgs(const std::string& program, const FrontOptions& options,
                                        const std::string& from, std::optional<size_t> video_packets,
                                        std::optional<size_t> audio_packets, const std::string& to);

// A media file named directly: converted as it is.
std::vector<std::string> ComposeDirectArgs(const std::string& program, const FrontOptions& options);

// ffmpeg reads a name with a colon before any slash as a protocol; "file:" keeps a path a path.
std::string FileUrl(const std::string& path);

}  // namespace encoder
