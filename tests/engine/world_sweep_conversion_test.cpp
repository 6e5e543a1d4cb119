// The containers, codecs, pixel formats, sizes, lengths, stream sets and names a user's folder holds, made at
// test time and converted through the media-file task and the real encoder program to shipped video, disc and
// audio formats. ffprobe checks that each result plays with the streams it should have, as long as its
// source, in its source's shape (or the shape the format fixes) and in even sizes.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/video_task.h"
#include "tests/encoder/media_tools.h"
#include "tests/engine/shipped_run_fixture.h"
#include "tests/engine/shown_picture.h"
#include "tests/engine/task_callback_recorder.h"
#include "tests/support/media_fixtures.h"

namespace {

using namespace std::chrono_literals;

// A whole conversion of a short clip (or a second of 4K), with room for a loaded machine and the sanitizers.
constexpr auto kRunLimit = std::chrono::milliseconds(400s);

constexpr double kSlack = 0.040;  // what containers add to a stream's length (audio frames, padding)
// Audio-only results: an MP3, Vorbis or Opus stream ends on a whole coded frame of up to 2048 samples and its
// muxer adds the encoder's priming, so the length may be off by about two frames.
constexpr double kAudioSlack = 0.100;
// A WMA 2 stream is coded in frames of 2048 samples and starts with one frame of priming that ASF keeps (it
// has no field to skip it), the picture moved behind it: a WMV or WMA runs up to two frames (93 ms at
// 44.1 kHz) longer than its source, as Debian's ffmpeg alone makes it.
constexpr double kWmaSlack = 2 * 2048 / 44100.0;

// How much longer than its source a result of the format may run.
double LengthSlack(const FormatItem& format, bool video_out)
{
    if (format.acodec == "wmav2")
        return kWmaSlack;
    return video_out ? kSlack : kAudioSlack;
}

struct Source {
    const char* name;
    const char* options;  // for the ffmpeg that makes it, before its name
    bool video, audio;
};

#define PICTURE(size, rate, seconds) "-f lavfi -i testsrc=size=" size ":rate=" rate ":duration=" seconds " "
#define TONE(rate, seconds) "-f lavfi -i sine=frequency=440:sample_rate=" rate ":duration=" seconds " "
#define CLIP PICTURE("320x240", "25", "2") TONE("44100", "2")
#define X264 "-c:v libx264 -preset ultrafast "

const Source kSources[] = {
    {"asf.wmv", CLIP "-c:v wmv2 -c:a wmav2", true, true},
    {"prores.mov", CLIP "-c:v prores_ks -profile:v 0 -c:a pcm_s16le", true, true},
    {"vp9.webm",
     PICTURE("320x240", "25", "2") TONE("48000", "2") "-c:v libvpx-vp9 -deadline realtime -cpu-used 8 -c:a libopus",
     true, true},
    {"ffv1.mkv", CLIP "-c:v ffv1 -c:a flac", true, true},
    {"h264ac3.ts", PICTURE("320x240", "25", "2") TONE("48000", "2") X264 "-c:a ac3", true, true},
    // A broadcast recording's clock does not start at zero.
    {"offset.ts", PICTURE("320x240", "25", "2") TONE("48000", "2") X264 "-c:a ac3 -output_ts_offset 10", true, true},
    {"program.mpg", PICTURE("352x288", "25", "2") TONE("48000", "2") "-c:v mpeg2video -c:a mp2 -f mpeg", true, true},
    {"theora.ogv", CLIP "-c:v libtheora -c:a libvorbis", true, true},
    {"phone.3gp", PICTURE("176x144", "15", "2") TONE("8000", "2") "-c:v h263 -c:a aac -ac 1", true, true},
    {"h264mp3.flv", CLIP X264 "-c:a libmp3lame", true, true},
    {"hevc.mp4", CLIP "-c:v libx265 -preset ultrafast -x265-params log-level=error -c:a aac", true, true},
    {"silent.mp4", PICTURE("320x240", "25", "2") X264, true, false},
    {"tone.mp3", TONE("44100", "2") "-c:a libmp3lame", false, true},
    {"tone.flac", TONE("44100", "2") "-c:a flac", false, true},
    {"tone.wav", TONE("44100", "2") "-c:a pcm_s16le", false, true},
    // Frames a phone drops when busy: every third frame of the second half only.
    {"vfr.mp4", CLIP "-vf select='lt(n\\,25)+not(mod(n\\,3))' -fps_mode vfr " X264 "-c:a aac", true, true},
    {"tenbit.mp4", CLIP X264 "-pix_fmt yuv420p10le -c:a aac", true, true},
    {"yuv444.mp4", CLIP X264 "-pix_fmt yuv444p -c:a aac", true, true},
    {"yuv422.mkv", CLIP X264 "-pix_fmt yuv422p -c:a aac", true, true},
    {"uhd.mp4", PICTURE("3840x2160", "25", "1") TONE("48000", "1") X264 "-c:a aac", true, true},
    {"tiny.mp4", PICTURE("16x16", "25", "2") TONE("44100", "2") X264 "-c:a aac", true, true},
    {"short.mp4", PICTURE("320x240", "25", "0.2") TONE("44100", "0.2") X264 "-c:a aac", true, true},
    {"twoaudio.mkv",
     CLIP "-f lavfi -i sine=frequency=880:sample_rate=44100:duration=2 -map 0 -map 1 -map 2 " X264 "-c:a aac", true,
     true},
    // Made with the subtitle file "subtitles.srt" beside it.
    {"subtitled.mkv", CLIP "-i subtitles.srt -map 0 -map 1 -map 2 " X264 "-c:a aac -c:s srt", true, true},
    // A music file with its cover: the only picture is an attached one.
    {"cover.m4a",
     TONE("44100", "2") "-f lavfi -i color=c=red:size=300x300:duration=1 -map 0 -map 1 -c:a aac -c:v mjpeg "
                        "-frames:v 1 -disposition:v attached_pic",
     false, true},
    {"clip #1 100% $HOME ünï 日本.mp4", CLIP X264 "-c:a aac", true, true},
    {"-leading dash.avi", CLIP "-c:v mpeg4 -c:a mp2", true, true},
};

#undef X264
#undef CLIP
#undef TONE
#undef PICTURE

const Source& FindSource(const std::string& name)
{
    for (const Source& s : kSources)
        if (name == s.name)
            return s;
    ADD_FAILURE() << "no source " << name;
    return kSources[0];
}

constexpr const char* kSubtitles =
    "1\n00:00:00,000 --> 00:00:01,000\nHello\n\n2\n00:00:01,000 --> 00:00:02,000\nWorld\n";

struct SweepCase {
    const char* source;
    const char* format;
    double format_aspect;           // the display aspect the format fixes; 0: the source's
    const char* refusal = nullptr;  // the end of the message a conversion the source cannot give fails with
};

void PrintTo(const SweepCase& c, std::ostream* out)
{
    *out << c.format << " from " << c.source;
}

// Sources and the catalogue are shared by all rows; each row runs in a process of its own, with its own
// program folder (the built encoder program and presets linked into it, the log file) and output folder.
class WorldSweepConversion : public ShippedConversionSuite<::testing::TestWithParam<SweepCase>> {
protected:
    // The source of that name, made when first asked for; empty when ffmpeg failed.
    static std::string MakeSource(const Source& source)
    {
        const TempDir& s = *sources_;
        if (std::filesystem::exists(s.file(source.name)))
            return s.file(source.name);
        std::string options = source.options;
        if (const auto at = options.find("subtitles.srt"); at != std::string::npos)
            options.replace(at, std::string("subtitles.srt").size(), ShellQuote(s.write("subtitles.srt", kSubtitles)));
        return MakeMediaFixture(s, source.name, options);
    }
};

TEST_P(WorldSweepConversion, PlaysWithItsStreamsLengthAndShape)
{
    const SweepCase& c = GetParam();
    const Source& from = FindSource(c.source);
    const std::string source = MakeSource(from);
    ASSERT_FALSE(source.empty()) << "ffmpeg could not make " << c.source;
    const FormatItem& format = catalogue_->FindFormatItemByName(c.format);
    ASSERT_NE(format.id, 0) << c.format;
    const bool video_out = from.video && !format.vcodec.empty();
    const bool audio_out = from.audio && !format.acodec.empty();

    CallbackRecorder recorder;
    auto task = Prepare(source, c.format, &recorder);
    ASSERT_TRUE(task->Start()) << run_.Log();
    ASSERT_TRUE(recorder.WaitFinished(kRunLimit));
    if (c.refusal) {
        // Refused with the reason, and nothing left behind.
        EXPECT_EQ(recorder.events().back(), (CallbackRecorder::Event{"finished", 0}));
        EXPECT_NE(run_.Log().find("\"" + source + "\" " + c.refusal), std::string::npos) << run_.Log();
        EXPECT_TRUE(std::filesystem::is_empty(run_.out().path()));
        return;
    }
    ASSERT_EQ(recorder.events().back(), (CallbackRecorder::Event{"finished", 1})) << run_.Log();
    EXPECT_EQ(run_.Log(), "");

    const std::string output = task->GetOutputPath();
    const MediaFacts facts = Probe(output);
    ASSERT_TRUE(facts.readable) << output;
    EXPECT_EQ(StreamCount(output, "v"), video_out ? 1 : 0);
    EXPECT_EQ(StreamCount(output, "a"), audio_out ? 1 : 0);

    if (audio_out) {
        // The first track's tone at its own pitch: the track the task picks, at the rate it is stored with.
        const double tone = ToneFrequency(source);
        ASSERT_GT(tone, 0) << source;
        // The pitch is measured over the whole stream: an encoder's priming (up to some 60 ms) lowers it.
        const double priming = 0.060 / ProbePicture(source).duration;
        const double pitch = ToneFrequency(output);
        EXPECT_NEAR(pitch / tone, 1.0, 0.02 + priming) << pitch << " Hz from " << tone << " Hz";
    }

    const Picture in = ProbePicture(source);
    const Picture out = ProbePicture(output);
    const double frame = video_out ? in.frame_seconds() : 0;
    EXPECT_NEAR(out.duration, in.duration, frame + LengthSlack(format, video_out));
    if (!video_out)
        return;
    const double aspect = c.format_aspect > 0 ? c.format_aspect : in.shown_aspect();
    EXPECT_NEAR(out.shown_aspect() / aspect, 1.0, 0.02)
        << out.width << "x" << out.height << " SAR " << out.sar_num << ":" << out.sar_den << " from " << in.width << "x"
        << in.height << " SAR " << in.sar_num << ":" << in.sar_den;
    // The picture plays as long as the source's, and no frame is repeated beyond it. (Fewer frames than
    // the time holds is no fault: AVI marks a frame held longer with an empty one.)
    const double picture = PictureSeconds(output);
    EXPECT_NEAR(picture, PictureSeconds(source), frame + kSlack);
    // (A program stream's clock starts at its first decoding time, up to a frame before the first picture.)
    EXPECT_LE(facts.video_frames * out.frame_seconds(), picture + out.frame_seconds() + 1e-3) << out.rate;
    // A format that keeps the source's rate keeps the rate it runs at, not the average of a variable one.
    if (format.frame_rate_default.empty() || format.frame_rate_default == kOriginal) {
        EXPECT_EQ(out.rate, in.rate);
    }
    EXPECT_EQ(out.width % 2, 0) << out.width;
    EXPECT_EQ(out.height % 2, 0) << out.height;
}

std::string CaseName(const ::testing::TestParamInfo<SweepCase>& info)
{
    std::string name = std::string(info.param.source) + "_to_" + info.param.format;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
}

constexpr double k4x3 = 4.0 / 3, k16x9 = 16.0 / 9;

INSTANTIATE_TEST_SUITE_P(
    Sources, WorldSweepConversion,
    ::testing::Values(
        SweepCase{"asf.wmv", "MP4 H.264", 0}, SweepCase{"asf.wmv", "AVI", 0}, SweepCase{"asf.wmv", "MKV H.264", 0},
        SweepCase{"asf.wmv", "MP3", 0}, SweepCase{"asf.wmv", "3GP", 0}, SweepCase{"asf.wmv", "OGV", 0},
        SweepCase{"prores.mov", "MP4 H.264", 0}, SweepCase{"prores.mov", "AVI", 0}, SweepCase{"prores.mov", "MOV", 0},
        SweepCase{"prores.mov", "WAV", 0}, SweepCase{"prores.mov", "WebM VP9", 0}, SweepCase{"prores.mov", "FLV", 0},
        SweepCase{"vp9.webm", "MP4 H.264", 0}, SweepCase{"vp9.webm", "AVI", 0}, SweepCase{"vp9.webm", "WebM VP9", 0},
        SweepCase{"vp9.webm", "Opus", 0}, SweepCase{"ffv1.mkv", "MP4 H.264", 0}, SweepCase{"ffv1.mkv", "AVI", 0},
        SweepCase{"ffv1.mkv", "MKV H.264", 0}, SweepCase{"ffv1.mkv", "FLAC", 0},
        SweepCase{"h264ac3.ts", "MP4 H.264", 0}, SweepCase{"h264ac3.ts", "AVI", 0},
        SweepCase{"h264ac3.ts", "DVD PAL 16:9", k16x9}, SweepCase{"h264ac3.ts", "AC3", 0},
        SweepCase{"offset.ts", "MP4 H.264", 0}, SweepCase{"offset.ts", "AVI", 0},
        SweepCase{"offset.ts", "MKV H.264", 0}, SweepCase{"offset.ts", "MP3", 0},
        SweepCase{"offset.ts", "DVD PAL 16:9", k16x9}, SweepCase{"offset.ts", "WebM VP9", 0},
        SweepCase{"program.mpg", "MP4 H.264", 0}, SweepCase{"program.mpg", "AVI", 0},
        SweepCase{"program.mpg", "DVD PAL 4:3", k4x3}, SweepCase{"program.mpg", "MP3", 0},
        SweepCase{"theora.ogv", "MP4 H.264", 0}, SweepCase{"theora.ogv", "AVI", 0},
        SweepCase{"theora.ogv", "WebM VP8", 0}, SweepCase{"theora.ogv", "OGG Vorbis", 0},
        SweepCase{"phone.3gp", "MP4 H.264", 0}, SweepCase{"phone.3gp", "AVI", 0}, SweepCase{"phone.3gp", "3GP", 0},
        SweepCase{"phone.3gp", "AAC", 0}, SweepCase{"h264mp3.flv", "MP4 H.264", 0}, SweepCase{"h264mp3.flv", "AVI", 0},
        SweepCase{"h264mp3.flv", "FLV", 0}, SweepCase{"h264mp3.flv", "MP3", 0}, SweepCase{"hevc.mp4", "MP4 H.264", 0},
        SweepCase{"hevc.mp4", "AVI", 0}, SweepCase{"hevc.mp4", "WMV", 0}, SweepCase{"hevc.mp4", "M4A", 0},
        SweepCase{"hevc.mp4", "MOV", 0}, SweepCase{"silent.mp4", "MP4 H.264", 0}, SweepCase{"silent.mp4", "AVI", 0},
        SweepCase{"silent.mp4", "WebM VP8", 0}, SweepCase{"silent.mp4", "DVD NTSC 4:3", k4x3},
        SweepCase{"tone.mp3", "WAV", 0}, SweepCase{"tone.mp3", "FLAC", 0}, SweepCase{"tone.flac", "MP3", 0},
        SweepCase{"tone.flac", "OGG Vorbis", 0}, SweepCase{"tone.wav", "MP3", 0}, SweepCase{"tone.wav", "AAC", 0},
        SweepCase{"tone.wav", "WMA", 0},
        // Sound alone to a video format comes out as sound alone, a music file's cover no video; sound asked
        // of a silent clip is refused with the reason.
        SweepCase{"tone.wav", "MP4 H.264", 0}, SweepCase{"cover.m4a", "MP4 H.264", 0},
        SweepCase{"silent.mp4", "MP3", 0, "has no audio stream"}, SweepCase{"vfr.mp4", "MP4 H.264", 0},
        SweepCase{"vfr.mp4", "AVI", 0}, SweepCase{"vfr.mp4", "MKV H.264", 0},
        SweepCase{"vfr.mp4", "DVD NTSC 16:9", k16x9}, SweepCase{"vfr.mp4", "MP3", 0},
        SweepCase{"tenbit.mp4", "MP4 H.264", 0}, SweepCase{"tenbit.mp4", "AVI", 0},
        SweepCase{"tenbit.mp4", "WebM VP9", 0}, SweepCase{"tenbit.mp4", "MKV H.265", 0},
        SweepCase{"tenbit.mp4", "DVD PAL 4:3", k4x3}, SweepCase{"yuv444.mp4", "MP4 H.264", 0},
        SweepCase{"yuv444.mp4", "AVI", 0}, SweepCase{"yuv444.mp4", "MKV H.264", 0}, SweepCase{"yuv444.mp4", "OGV", 0},
        SweepCase{"yuv422.mkv", "MP4 H.264", 0}, SweepCase{"yuv422.mkv", "AVI", 0},
        SweepCase{"yuv422.mkv", "MPEG-2", 0}, SweepCase{"uhd.mp4", "MP4 H.264", 0}, SweepCase{"uhd.mp4", "AVI", 0},
        SweepCase{"uhd.mp4", "MP4 720p", 0}, SweepCase{"tiny.mp4", "MP4 H.264", 0}, SweepCase{"tiny.mp4", "AVI", 0},
        SweepCase{"tiny.mp4", "WebM VP8", 0}, SweepCase{"tiny.mp4", "MP4 720p", 0},
        SweepCase{"tiny.mp4", "DVD PAL 4:3", k4x3}, SweepCase{"short.mp4", "MP4 H.264", 0},
        SweepCase{"short.mp4", "AVI", 0}, SweepCase{"short.mp4", "MP3", 0}, SweepCase{"short.mp4", "WebM VP9", 0},
        SweepCase{"short.mp4", "DVD PAL 4:3", k4x3}, SweepCase{"twoaudio.mkv", "MP4 H.264", 0},
        SweepCase{"twoaudio.mkv", "AVI", 0}, SweepCase{"twoaudio.mkv", "MKV H.264", 0},
        SweepCase{"twoaudio.mkv", "MP3", 0}, SweepCase{"subtitled.mkv", "MP4 H.264", 0},
        SweepCase{"subtitled.mkv", "AVI", 0}, SweepCase{"subtitled.mkv", "MKV H.264", 0},
        SweepCase{"subtitled.mkv", "MP3", 0}, SweepCase{"cover.m4a", "MP3", 0}, SweepCase{"cover.m4a", "AAC", 0},
        SweepCase{"clip #1 100% $HOME ünï 日本.mp4", "MP4 H.264", 0},
        SweepCase{"clip #1 100% $HOME ünï 日本.mp4", "AVI", 0}, SweepCase{"clip #1 100% $HOME ünï 日本.mp4", "MP3", 0},
        SweepCase{"-leading dash.avi", "MP4 H.264", 0}, SweepCase{"-leading dash.avi", "AVI", 0},
        SweepCase{"-leading dash.avi", "MP3", 0}),
    CaseName);

}  // namespace
