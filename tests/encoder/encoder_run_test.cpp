#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>

#include "encoder/source_probe.h"
#include "script/filter_text.h"
#include "tests/encoder/dvd_disc_maker.h"
#include "tests/encoder/front_fixture.h"
#include "tests/encoder/media_tools.h"
#include "tests/script/track_bytes.h"
#include "tests/support/temp_dir.h"

namespace {

// Clips made once for all the tests of this file.
class EncoderRun : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        clips_ = std::make_unique<TempDir>();
        const auto q = [](const std::string& name) { return ShellQuote(clips_->file(name)); };
        ASSERT_TRUE(
            RunFfmpeg("-f lavfi -i testsrc=size=640x480:rate=25:d=4 -f lavfi -i sine=f=440:d=4 -c:v mpeg4 "
                      "-q:v 3 -c:a aac -shortest " +
                      q("src.mp4")));
        ASSERT_TRUE(RunFfmpeg("-f lavfi -i color=blue:size=320x240:rate=25:d=1 -c:v mpeg4 -q:v 2 " + q("blue.mp4")));
        ASSERT_TRUE(RunFfmpeg("-f lavfi -i color=red:size=64x64 -frames:v 1 " + q("w m,[1]'x.bmp")));
        ASSERT_TRUE(
            RunFfmpeg("-f lavfi -i color=black:size=64x64 -vf drawbox=x=32:y=0:w=32:h=64:color=white:t=fill "
                      "-frames:v 1 " +
                      q("mask.bmp")));
        ASSERT_TRUE(RunFfmpeg("-f lavfi -i sine=f=440:d=3 " + q("tone.wav")));
        // 30 frames a second, for formats at 25: frames are dropped (or repeated) to the rate.
        ASSERT_TRUE(
            RunFfmpeg("-f lavfi -i testsrc=size=320x240:rate=30:d=3 -f lavfi -i sine=f=440:r=44100:d=3 -c:v mpeg4 "
                      "-q:v 3 -c:a aac -shortest " +
                      q("thirty.mp4")));
        // The same for a minute: long enough for a costly picture encoder's run to go side by side.
        ASSERT_TRUE(
            RunFfmpeg("-f lavfi -i testsrc=size=320x240:rate=30:d=61 -f lavfi -i sine=f=440:r=44100:d=61 -c:v mpeg4 "
                      "-q:v 3 -c:a aac -shortest " +
                      q("thirty-minute.mp4")));
        // Each frame's grey tells its number (16 + 4 x (n mod 50)); lossless, a key frame every 4 s.
        ASSERT_TRUE(
            RunFfmpeg("-f lavfi -i 'color=black:size=64x64:rate=25:d=10,format=yuv420p,"
                      "geq=lum=16+4*mod(N\\,50):cb=128:cr=128' -c:v libx264 -qp 0 -g 100 " +
                      q("ramp.mp4")));
        // Key frames every 2 s (frames 0, 50, 100, 150) and pictures reordered by B-frames; with sound and
        // without.
        ASSERT_TRUE(
            RunFfmpeg("-f lavfi -i testsrc2=size=160x120:rate=25:d=8 -f lavfi -i sine=f=440:r=44100:d=8 -c:v libx264 "
                      "-bf 3 -g 50 -keyint_min 50 -sc_threshold 0 -pix_fmt yuv420p -c:a aac -shortest " +
                      q("keys.mp4")));
        ASSERT_TRUE(RunFfmpeg("-f lavfi -i testsrc2=size=160x120:rate=25:d=8 -c:v mpeg4 -bf 2 -g 50 -q:v 3 " +
                              q("keys-silent.mkv")));
    }
    static void TearDownTestSuite() { clips_.reset(); }

    static std::string Clip(const std::string& name) { return clips_->file(name); }

    // Writes a script (and optionally its track file) and converts it to out, which a run never
    // replaces: an earlier result of the same name goes first.
    RunResult Convert(const std::vector<std::string>& lines, const std::vector<std::string>& options,
                      const std::string& out, const std::string& track_file = {})
    {
        std::filesystem::remove(out);
        const std::string script = work_.write("{TASK}.tas", ScriptBytes(lines));
        if (!track_file.empty())
            work_.write("{TASK}.ast", track_file);
        return RunFront(script, options, out);
    }

    static std::unique_ptr<TempDir> clips_;
    TempDir work_;
};

std::unique_ptr<TempDir> EncoderRun::clips_;

TEST_F(EncoderRun, CropGivesTheFrameSize)
{
    struct Case {
        const char* crop;
        int width, height;
    };
    for (const Case& c : {Case{"Crop(8, 4, 320, 240)", 320, 240}, Case{"Crop(8, 4, -8, -4)", 624, 472}}) {
        const std::string out = work_.file("crop.avi");
        const RunResult run = Convert({"DirectShowSource(\"" + Clip("src.mp4") + "\")", "Trim(0,99)", c.crop},
                                      AviOptions(), out);
        ASSERT_EQ(run.status, 0) << (run.lines.empty() ? "" : run.lines.back());
        const MediaFacts facts = Probe(out);
        EXPECT_EQ(facts.width, c.width) << c.crop;
        EXPECT_EQ(facts.height, c.height) << c.crop;
    }
    // The task's frame size scales the cropped picture.
    const std::string out = work_.file("scaled.avi");
    ASSERT_EQ(Convert({"DirectShowSource(\"" + Clip("src.mp4") + "\")", "Crop(2, 2, 636, 476)"}, AviOptions("320x240"),
                      out)
                  .status,
              0);
    EXPECT_EQ(Probe(out).width, 320);
}

TEST_F(EncoderRun, TrimGivesTheDurationToAFrame)
{
    const std::string out = work_.file("trim.avi");
    const RunResult run = Convert({"DirectShowSource(\"" + Clip("src.mp4") + "\")", "Trim(25,74)",
                                   "Crop(0, 0, 640, 480)"},
                                  AviOptions("640x480"), out);
    ASSERT_EQ(run.status, 0);
    const MediaFacts facts = Probe(out);
    EXPECT_EQ(facts.video_frames, 50);
    EXPECT_NEAR(facts.audio_duration, 2.0, 0.08);
}

// A trim that starts between key frames: the input is sought, and still exactly the trimmed frames come
// out, the first and the last included.
TEST_F(EncoderRun, SoughtTrimKeepsExactlyItsFrames)
{
    const std::string out = work_.file("ramp.gray");
    const RunResult run = Convert({"DirectShowSource(\"" + Clip("ramp.mp4") + "\")", "Trim(130,149)"},
                                  {"-y", "-f", "rawvideo", "-vcodec", "rawvideo", "-pix_fmt", "gray", "-an"}, out);
    ASSERT_EQ(run.status, 0) << (run.lines.empty() ? "" : run.lines.back());
    const std::string bytes = ReadWholeFile(out);
    const size_t frame = 64 * 64;
    ASSERT_EQ(bytes.size(), 20 * frame);
    for (size_t i = 0; i < 20; ++i) {
        double sum = 0;
        for (size_t j = 0; j < frame; ++j)
            sum += static_cast<uint8_t>(bytes[i * frame + j]);
        // Grey levels come out in full range.
        const double expected = 4.0 * static_cast<double>((130 + i) % 50) * 255 / 219;
        EXPECT_NEAR(sum / frame, expected, 1.5) << "output frame " << i;
    }
}

// A trim from a key frame, just after one, just before one and between two: the input is sought, and the
// result's pictures are still exactly the source's frames first..last (decoded by number, without seeking),
// its sound as long within a frame. With and without sound, through one ffmpeg and with picture and sound
// encoded apart.
TEST_F(EncoderRun, SoughtTrimsKeepTheSourceFramesOfEveryStart)
{
    const auto picture_hashes = [](const std::string& path, const std::string& filter) {
        return Capture("/usr/bin/ffmpeg -nostdin -v error -i " + ShellQuote(path) + filter +
                       " -map 0:v -pix_fmt yuv420p -f framemd5 - | grep -v '^#' | cut -d, -f6");
    };
    const auto sound_seconds = [](const std::string& path) {
        const std::string samples = Capture("/usr/bin/ffmpeg -nostdin -v error -i " + ShellQuote(path) +
                                            " -map 0:a -ac 1 -ar 44100 -f s16le - | wc -c");
        return std::stod(samples) / 2 / 44100;
    };
    const std::vector<std::string> lossless = {"-vcodec",   "ffv1", "-r",    "25",  "-acodec",
                                               "pcm_s16le", "-ar",  "44100", "-ac", "2"};
    struct Output {
        const char* ext;
        const char* format;  // nut: one ffmpeg; matroska: picture and sound encoded apart
    };
    struct Trim {
        int first, last;
    };
    for (const char* source : {"keys.mp4", "keys-silent.mkv"}) {
        const bool sound = source == std::string("keys.mp4");
        for (const Output output : {Output{"nut", "nut"}, Output{"mkv", "matroska"}}) {
            for (const Trim trim : {Trim{100, 149}, Trim{101, 160}, Trim{99, 130}, Trim{120, 169}, Trim{150, 0}}) {
                const std::string lines = "Trim(" + std::to_string(trim.first) + "," + std::to_string(trim.last) + ")";
                SCOPED_TRACE(std::string(source) + " to " + output.format + ": " + lines);
                std::vector<std::string> options = {"-y", "-f", output.format};
                options.insert(options.end(), lossless.begin(), lossless.end());
                const std::string out = work_.file(std::string("sought.") + output.ext);
                const RunResult run = Convert({"DirectShowSource(\"" + Clip(source) + "\")", lines}, options, out);
                ASSERT_EQ(run.status, 0) << (run.lines.empty() ? "" : run.lines.back());
                const int last = trim.last > 0 ? trim.last : 199;
                const std::string expected = picture_hashes(Clip(source), " -vf 'select=between(n\\," +
                                                                              std::to_string(trim.first) + "\\," +
                                                                              std::to_string(last) +
                                                                              ")' -fps_mode passthrough");
                ASSERT_EQ(std::count(expected.begin(), expected.end(), '\n'), last - trim.first + 1);
                EXPECT_EQ(picture_hashes(out, ""), expected);
                if (sound)
                    EXPECT_NEAR(sound_seconds(out), (last - trim.first + 1) / 25.0, 1 / 25.0);
                else
                    EXPECT_EQ(StreamCount(out, "a"), 0);
            }
        }
    }
}

// The probe foretells whether ffmpeg, seeking a source half a frame past a trim's first frame rather than half
// a frame before it, starts decoding at a later key frame (the trim starts on a key frame, or where a
// container that seeks by decoding times lands on one): as ffmpeg itself does it, with pictures reordered,
// in MP4 and in Matroska.
TEST_F(EncoderRun, ProbeForetellsWhereFfmpegSeeksToKeyFrames)
{
    // The time of the first picture ffmpeg decodes after seeking there (without dropping any).
    const auto first_picture = [](const std::string& path, double seconds) {
        const std::string log = Capture(
            "/usr/bin/ffmpeg -nostdin -copyts -noaccurate_seek -ss " + encoder::FormatNumber(seconds) + " -i " +
            ShellQuote(path) + " -map 0:v -vf showinfo -frames:v 1 -f null - 2>&1 | grep -o 'pts_time:[-0-9.]*'");
        return log.substr(0, log.find('\n'));
    };
    for (const char* source : {"keys.mp4", "keys-silent.mkv"}) {
        int key_frames = 0, others = 0;
        for (const int frame : {98, 99, 100, 101, 102, 103, 104, 120, 150, 153}) {
            encoder::ProbeOptions options;
            options.seek_frame = frame;
            encoder::SourceInfo info;
            std::string message;
            ASSERT_TRUE(encoder::ProbeSource(Clip(source), options, info, message)) << message;
            ASSERT_FALSE(info.streams.empty());
            const std::string exact = first_picture(Clip(source), (frame - 0.5) / 25);
            const std::string past = first_picture(Clip(source), (frame + 0.5) / 25);
            ASSERT_FALSE(exact.empty());
            const bool later = past != exact;
            EXPECT_EQ(info.streams[0].key_frame_at_seek, later) << source << " frame " << frame;
            ++(later ? key_frames : others);
        }
        EXPECT_GT(key_frames, 0) << source;
        EXPECT_GT(others, 0) << source;
    }
}

// The probe tells a source's length, which decides whether its picture and sound are encoded side by side:
// from the container, or where the probe does not read the streams (the header foretells enough), from the
// longest stream's header; a short sound does not shorten it.
TEST_F(EncoderRun, ProbeTellsTheSourcesLength)
{
    const std::string generator = "-f lavfi -i testsrc=size=64x48:rate=25:d=3 -f lavfi -i sine=d=1 ";
    for (const std::string name : {"length.avi", "length.mp4", "length.mkv", "length.mpg", "length.flv"}) {
        SCOPED_TRACE(name);
        const std::string path = work_.file(name);
        ASSERT_TRUE(RunFfmpeg(generator + ShellQuote(path)));
        encoder::SourceInfo info;
        std::string message;
        ASSERT_TRUE(encoder::ProbeSource(path, encoder::ProbeOptions{}, info, message)) << message;
        EXPECT_NEAR(info.duration, 3.0, 0.1);
    }
}

TEST_F(EncoderRun, SourceWithoutSoundGivesVideoAlone)
{
    const std::string out = work_.file("silent.avi");
    const RunResult run = Convert({"DirectShowSource(\"" + Clip("blue.mp4") + "\")", "Trim(0,9)"}, AviOptions(), out);
    ASSERT_EQ(run.status, 0) << (run.lines.empty() ? "" : run.lines.back());
    const MediaFacts facts = Probe(out);
    EXPECT_EQ(facts.video_frames, 10);
    EXPECT_EQ(facts.audio_codec, "");
}

// The containers whose picture and sound are encoded side by side and copied into place hold what one
// ffmpeg writes with the same options: the same streams and codec headers, the same frames at the same
// times, the sound starting at the same instant (an encoder's priming kept), lengths within a frame, over a
// minute (a costly picture encoder's run goes side by side from there). Those that keep one ffmpeg (a cheap
// picture encoder, program streams, ASF, Ogg) are in the table too.
TEST_F(EncoderRun, EachContainerHoldsWhatOneFfmpegWrites)
{
    struct Case {
        const char* ext;
        std::vector<std::string> options;  // as the tasks give them
    };
    const std::string presets = std::filesystem::path(FrontProgram()).parent_path() /
                                "ffpresets/libx264-ultrafast.ffpreset";
    const std::vector<std::string> aac = {"-acodec", "aac", "-ar", "44100", "-ab", "128000", "-ac", "2"};
    const auto with = [](std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const std::vector<std::string> x264 = {"-vcodec", "libx264", "-s",    "320x240", "-b",  "800000",   "-r",
                                           "25",      "-vpre",   presets, "-aspect", "4:3", "-pix_fmt", "yuv420p"};
    const Case cases[] = {
        {"mp4", with(with({"-y", "-f", "mp4"}, x264), aac)},
        {"mov", with(with({"-y", "-f", "mov"}, x264), aac)},
        {"mkv", with(with({"-y", "-f", "matroska"}, x264), aac)},
        {"3gp",
         {"-y", "-f", "3gp", "-vcodec", "mpeg4", "-s", "176x144", "-b", "300000", "-r", "15", "-acodec", "aac", "-ar",
          "16000", "-ab", "32000", "-ac", "1"}},
        {"flv",
         {"-y", "-f", "flv", "-vcodec", "flv", "-s", "320x240", "-b", "800000", "-r", "25", "-acodec", "libmp3lame",
          "-ar", "44100", "-ab", "128000", "-ac", "2"}},
        {"webm",
         {"-y", "-f", "webm", "-vcodec", "libvpx", "-s", "320x240", "-b", "800000", "-r", "25", "-acodec", "libvorbis",
          "-ar", "44100", "-ab", "128000", "-ac", "2"}},
        {"avi", AviOptions("320x240")},
        {"wmv",
         {"-y", "-f", "asf", "-vcodec", "wmv2", "-s", "320x240", "-b", "800000", "-r", "25", "-acodec", "wmav2", "-ar",
          "44100", "-ab", "128000", "-ac", "2"}},
        {"ogv",
         {"-y", "-f", "ogg", "-vcodec", "libtheora", "-s", "320x240", "-b", "800000", "-r", "25", "-acodec",
          "libvorbis", "-ar", "44100", "-ab", "128000", "-ac", "2"}},
        {"mpg",
         {"-y", "-f", "mpeg", "-vcodec", "mpeg2video", "-s", "320x240", "-b", "800000", "-r", "25", "-acodec", "mp2",
          "-ar", "44100", "-ab", "192000", "-ac", "2"}},
    };
    // What ffprobe says of each stream, lengths and times apart, and whether its codec's headers are kept in
    // the container (their size holds the encoder's name and the source's tags) or in the picture.
    const auto streams = [](const std::string& path) {
        return Capture(
                   "ffprobe -v error -count_packets -show_entries "
                   "stream=codec_type,codec_name,width,height,sample_rate,channels,nb_read_packets,extradata_size "
                   "-of csv=p=0 " +
                   ShellQuote(path) + " | sed 's/,[1-9][0-9]*$/,headers/'") +
               // The first picture, with the codec's headers in it or not.
               Capture(
                   "ffprobe -v error -select_streams v -read_intervals %+#1 -show_entries packet=size -of csv=p=0 " +
                   ShellQuote(path));
    };
    const auto times = [](const std::string& path, const std::string& stream) {
        const std::string text = Capture("ffprobe -v error -select_streams " + stream +
                                         " -show_entries stream=start_time,duration -of default=nw=1 " +
                                         ShellQuote(path));
        const auto value = [&](const std::string& key) {
            const std::string v = ProbeEntry(text, key);
            return v.empty() || v == "N/A" ? -1.0 : std::stod(v);
        };
        return std::pair{value("start_time"), value("duration")};
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ext);
        const std::string out = work_.file(std::string("front.") + c.ext);
        const RunResult run = Convert({"DirectShowSource(\"" + Clip("thirty-minute.mp4") + "\")"}, c.options, out);
        ASSERT_EQ(run.status, 0) << (run.lines.empty() ? "" : run.lines.back());
        // One ffmpeg with the options the front gives it.
        std::string options;
        for (size_t i = 0; i < c.options.size(); ++i) {
            static const std::map<std::string, std::string> ffmpeg_names = {
                {"-vcodec", "-c:v"}, {"-acodec", "-c:a"}, {"-b", "-b:v"}, {"-ab", "-b:a"}, {"-vpre", "-fpre"}};
            const auto renamed = ffmpeg_names.find(c.options[i]);
            options += " " + ShellQuote(renamed == ffmpeg_names.end() ? c.options[i] : renamed->second);
        }
        const std::string one = work_.file(std::string("one.") + c.ext);
        ASSERT_TRUE(RunFfmpeg("-i " + ShellQuote(Clip("thirty-minute.mp4")) + " -map 0:v -map 0:a" + options + " " +
                              ShellQuote(one)));
        EXPECT_EQ(streams(out), streams(one));
        for (const char* stream : {"v", "a"}) {
            const auto [front_start, front_length] = times(out, stream);
            const auto [one_start, one_length] = times(one, stream);
            EXPECT_NEAR(front_start, one_start, 0.001) << stream;
            // Within a frame: a video frame, or a coded audio frame (up to 1024 samples at 16 kHz).
            EXPECT_NEAR(front_length, one_length, stream == std::string("v") ? 1.0 / 15 : 0.065) << stream;
        }
    }
}

TEST_F(EncoderRun, H264TakesThePresetsFile)
{
    // The presets file as the build lays it out in the program folder, where the tasks name it.
    const std::string presets = std::filesystem::path(FrontProgram()).parent_path() /
                                "ffpresets/libx264-ultrafast.ffpreset";
    ASSERT_TRUE(std::filesystem::exists(presets));
    const std::string out = work_.file("x264.mp4");
    const RunResult run = Convert({"DirectShowSource(\"" + Clip("src.mp4") + "\")", "Trim(0,24)"},
                                  {"-y",  "-f",  "mp4",   "-vcodec", "libx264", "-s",  "640x480",  "-b",      "800000",
                                   "-r",  "25",  "-vpre", presets,   "-aspect", "4:3", "-pix_fmt", "yuv420p", "-acodec",
                                   "aac", "-ar", "48000", "-ab",     "96000",   "-ac", "2"},
                                  out);
    ASSERT_EQ(run.status, 0) << (run.lines.empty() ? "" : run.lines.back());
    EXPECT_EQ(Probe(out).video_codec, "h264");
    // The encoder records its settings in the stream; the ultrafast preset turns CABAC off.
    EXPECT_NE(ReadWholeFile(out).find("cabac=0"), std::string::npos);
}

TEST_F(EncoderRun, TweakBrightnessRaisesMeanLuma)
{
    auto mean_luma = [&](const std::string& tweak) {
        const std::string out = work_.file("tweak.avi");
        std::vector<std::string> lines = {"DirectShowSource(\"" + Clip("src.mp4") + "\")"};
        if (!tweak.empty())
            lines.push_back(tweak);
        lines.push_back("Trim(0,24)");
        EXPECT_EQ(Convert(lines, AviOptions(), out).status, 0);
        int w = 0, h = 0;
        const std::vector<uint8_t> frame = DecodeFrame(out, 5, false, w, h);
        double sum = 0;
        for (uint8_t y : frame)
            sum += y;
        return frame.empty() ? 0.0 : sum / static_cast<double>(frame.size());
    };
    const double plain = mean_luma("");
    const double brighter = mean_luma("Tweak(hue=  0.00, sat=  1.00, bright= 40.00, cont=  1.00)");
    EXPECT_GT(plain, 50);
    EXPECT_GT(brighter, plain + 25);
}

TEST_F(EncoderRun, ImageWatermarkWithMaskShowsItsColourAtItsPlace)
{
    auto pixel = [](const std::vector<uint8_t>& frame, int width, int x, int y) {
        const size_t i = (static_cast<size_t>(y) * width + x) * 3;
        return std::array<int, 3>{frame[i], frame[i + 1], frame[i + 2]};
    };
    const std::vector<std::string> raw = {"-y", "-f", "rawvideo", "-vcodec", "rawvideo", "-pix_fmt", "rgb24", "-an"};
    const std::string out = work_.file("wm.rgb");
    const RunResult run = Convert({"DirectShowSource(\"" + Clip("blue.mp4") + "\")",
                                   "img = ImageSource(\"" + Clip("w m,[1]'x.bmp") + "\")",
                                   "imgMask = ImageSource(\"" + Clip("mask.bmp") + "\")",
                                   "Overlay(img,mask=imgMask, x=100, y=50, opacity=1.0)"},
                                  raw, out);
    ASSERT_EQ(run.status, 0) << (run.lines.empty() ? "" : run.lines.back());
    const std::string bytes = ReadWholeFile(out);
    ASSERT_GE(bytes.size(), 320u * 240 * 3 * 10);
    const std::vector<uint8_t> frame(bytes.begin() + 320 * 240 * 3 * 9, bytes.begin() + 320 * 240 * 3 * 10);
    const auto opaque = pixel(frame, 320, 100 + 48, 50 + 32);       // white in the mask
    const auto see_through = pixel(frame, 320, 100 + 12, 50 + 32);  // black in the mask
    const auto outside = pixel(frame, 320, 20, 200);
    EXPECT_GT(opaque[0], 200);
    EXPECT_LT(opaque[2], 60);
    for (const auto& p : {see_through, outside}) {
        EXPECT_LT(p[0], 60);
        EXPECT_GT(p[2], 200);
    }

    // Without a mask the picture is opaque; opacity mixes it with the frame.
    const RunResult half = Convert({"DirectShowSource(\"" + Clip("blue.mp4") + "\")",
                                    "img = ImageSource(\"" + Clip("w m,[1]'x.bmp") + "\")",
                                    "Overlay(img, x=100, y=50, opacity=0.5)"},
                                   raw, out);
    ASSERT_EQ(half.status, 0);
    const std::string mixed_bytes = ReadWholeFile(out);
    ASSERT_GE(mixed_bytes.size(), 320u * 240 * 3);
    const std::vector<uint8_t> mixed_frame(mixed_bytes.begin(), mixed_bytes.begin() + 320 * 240 * 3);
    const auto mixed = pixel(mixed_frame, 320, 100 + 12, 50 + 32);
    EXPECT_NEAR(mixed[0], 128, 40);
    EXPECT_NEAR(mixed[2], 128, 40);
}

TEST_F(EncoderRun, AudioOnlySourceConvertsAndIsNeverOverwritten)
{
    const std::vector<std::string> mp3 = {"-vn", "-acodec", "libmp3lame", "-ar", "44100", "-ab", "128000", "-ac", "2"};
    const std::string out = work_.file("tone.mp3");
    const RunResult run = RunFront(Clip("tone.wav"), mp3, out);
    ASSERT_EQ(run.status, 0);
    const MediaFacts facts = Probe(out);
    EXPECT_EQ(facts.audio_codec, "mp3");
    EXPECT_NEAR(facts.audio_duration, 3.0, 0.1);
    ASSERT_GE(run.lines.size(), 3u);
    EXPECT_EQ(run.lines[run.lines.size() - 3].rfind("time=", 0), 0u);
    EXPECT_EQ(run.lines[run.lines.size() - 2], "Published: " + out);
    EXPECT_EQ(run.lines.back(), "Complete: the input was read to its end without an error");

    // An existing output stays as it is, with or without -y: the result takes the next free name.
    const std::string before = ReadWholeFile(out);
    for (const bool overwrite : {false, true}) {
        std::vector<std::string> options = mp3;
        if (overwrite)
            options.insert(options.begin(), "-y");
        const RunResult again = RunFront(Clip("tone.wav"), options, out);
        EXPECT_EQ(again.status, 0);
        const std::string numbered = work_.file(overwrite ? "tone(2).mp3" : "tone(1).mp3");
        ASSERT_GE(again.lines.size(), 2u);
        EXPECT_EQ(again.lines[again.lines.size() - 2], "Published: " + numbered);
        EXPECT_EQ(Probe(numbered).audio_codec, "mp3");
    }
    EXPECT_EQ(ReadWholeFile(out), before);
    EXPECT_EQ(FolderNames(work_.path()), (std::vector<std::string>{"tone(1).mp3", "tone(2).mp3", "tone.mp3"}));
}

// A DVD-Video folder with a silent first audio stream, a tone as the second and one subpicture stream
// (a white box at 100,100, 200x80).
class DvdRun : public EncoderRun {
protected:
    static void SetUpTestSuite()
    {
        EncoderRun::SetUpTestSuite();
        ASSERT_FALSE(MakeDvdDisc(*clips_, "disc", {DvdTitleContent{}}).empty());
    }

    RunResult ConvertDvd(int32_t audio, int32_t subtitle, const std::string& out)
    {
        // The engine names the information file in lower case; the disc's files are upper case.
        return Convert({"DirectShowSource(\"" + Clip("disc/VIDEO_TS/vts_01_0.ifo") + "\")", "Trim(0,0)",
                        "Crop(0, 0, 720, 576)"},
                       AviOptions("720x576"), out, LittleEndian({1, 0, 2, audio, 1, subtitle}));
    }

    static double BoxLuma(const std::string& path)
    {
        int w = 0, h = 0;
        const std::vector<uint8_t> frame = DecodeFrame(path, 25, false, w, h);
        if (frame.size() < static_cast<size_t>(w) * h || w < 300)
            return 0;
        double sum = 0;
        for (int y = 110; y < 170; ++y)
            for (int x = 110; x < 290; ++x)
                sum += frame[static_cast<size_t>(y) * w + x];
        return sum / (60.0 * 180.0);
    }
};

TEST_F(DvdRun, ConvertsWithTheChosenAudioStream)
{
    const std::string tone = work_.file("tone.avi");
    const RunResult run = ConvertDvd(1, -1, tone);
    ASSERT_EQ(run.status, 0) << (run.lines.empty() ? "" : run.lines.back());
    const MediaFacts facts = Probe(tone);
    EXPECT_EQ(facts.width, 720);
    EXPECT_NEAR(facts.audio_duration, 3.0, 0.2);
    EXPECT_GT(AudioRms(tone), 1000);

    const std::string silence = work_.file("silence.avi");
    ASSERT_EQ(ConvertDvd(0, -1, silence).status, 0);
    EXPECT_LT(AudioRms(silence), 100);
}

TEST_F(DvdRun, BurnsInTheChosenSubpictureStream)
{
    const std::string with = work_.file("with.avi");
    const std::string without = work_.file("without.avi");
    ASSERT_EQ(ConvertDvd(0, 0, with).status, 0);
    ASSERT_EQ(ConvertDvd(0, -1, without).status, 0);
    EXPECT_GT(BoxLuma(with), 200);
    EXPECT_LT(BoxLuma(without), 180);
}

TEST_F(EncoderRun, FailuresPrintOneLineAndLeaveNoOutput)
{
    const auto LongScript = [&](int lines) {
        std::vector<std::string> script{"DirectShowSource(\"" + Clip("src.mp4") + "\")"};
        script.resize(lines, "Crop(0, 0, 640, 480)");
        return script;
    };
    // Each line lays the picture over itself: the graph doubles with every line.
    const auto DoublingScript = [&](int lines) {
        std::vector<std::string> script{"DirectShowSource(\"" + Clip("src.mp4") + "\")",
                                        "img = ImageSource(\"" + Clip("mask.bmp") + "\")"};
        script.resize(lines + 2, "img = Overlay(img, img)");
        script.push_back("Overlay(img)");
        return script;
    };
    struct Case {
        std::vector<std::string> lines;
        std::string message;
    };
    const Case cases[] = {
        {{"DirectShowSource(\"" + Clip("src.mp4") + "\")", "Blur(2)"}, "line 2: unknown function \"Blur\""},
        {{"DirectShowSource(\"" + work_.file("missing.mp4") + "\")"},
         "cannot read the source \"" + work_.file("missing.mp4") + "\""},
        {{"DirectShowSource(\"" + Clip("src.mp4") + "\")", "img = ImageSource(\"" + work_.file("none.bmp") + "\")",
          "Overlay(img, x=0, y=0, opacity=1.0)"},
         "cannot read the image \"" + work_.file("none.bmp") + "\""},
        {{"DirectShowSource(\"" + Clip("src.mp4") + "\")", "Crop(600, 0, 100, 480)"}, "does not fit the 640x480 frame"},
        {{"DirectShowSource(\"" + Clip("tone.wav") + "\")"}, "has no video stream"},
        {LongScript(100000), "is longer than 1048576 bytes"},
        {DoublingScript(26), "needs more than 10000 filters"},
    };
    for (const Case& c : cases) {
        const std::string out = work_.file("failed.avi");
        const RunResult run = Convert(c.lines, AviOptions(), out);
        EXPECT_NE(run.status, 0);
        ASSERT_EQ(run.lines.size(), 1u);
        EXPECT_EQ(run.lines[0].rfind("Error: ", 0), 0u) << run.lines[0];
        EXPECT_NE(run.lines[0].find(c.message), std::string::npos) << run.lines[0];
        EXPECT_FALSE(std::filesystem::exists(out));
    }
    // Sound alone from a silent clip.
    {
        const std::string out = work_.file("silent.mp3");
        const RunResult run = Convert({"DirectShowSource(\"" + Clip("blue.mp4") + "\")"},
                                      {"-vn", "-acodec", "libmp3lame", "-ar", "44100", "-ab", "128000", "-ac", "2"},
                                      out);
        EXPECT_NE(run.status, 0);
        ASSERT_EQ(run.lines.size(), 1u);
        EXPECT_EQ(run.lines[0], "Error: the source \"" + Clip("blue.mp4") + "\" has no audio stream");
        EXPECT_FALSE(std::filesystem::exists(out));
    }
    // ffmpeg refusing the options: its reason is the line.
    const std::string out = work_.file("badcodec.avi");
    std::vector<std::string> options = AviOptions();
    options[4] = "nosuchcodec";
    const RunResult run = Convert({"DirectShowSource(\"" + Clip("src.mp4") + "\")"}, options, out);
    EXPECT_NE(run.status, 0);
    // The temporary file ffmpeg was to write is named, then gone with the failure.
    ASSERT_EQ(run.lines.size(), 2u);
    EXPECT_TRUE(AfterPrefix(run.lines[0], "Writing: ")) << run.lines[0];
    EXPECT_NE(run.lines[1].find("nosuchcodec"), std::string::npos) << run.lines[1];
    EXPECT_EQ(FolderNames(work_.path()), std::vector<std::string>{"{TASK}.tas"});
}

}  // namespace
