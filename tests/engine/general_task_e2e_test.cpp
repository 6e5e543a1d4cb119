// Conversions of clips made at test time through the media-file task and the real encoder program, in a
// temporary program folder; formats come from the shipped catalogue and ffprobe checks the results.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <sstream>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

#include "common/app_path.h"
#include "common/log_file.h"
#include "engine/catalogue_xml.h"
#include "engine/video_task.h"
#include "tests/encoder/front_process.h"
#include "tests/encoder/media_tools.h"
#include "tests/engine/shipped_run_fixture.h"
#include "tests/engine/task_callback_recorder.h"
#include "tests/support/fake_encoder_folder.h"
#include "tests/support/media_fixtures.h"

namespace {

using namespace std::chrono_literals;
using Event = CallbackRecorder::Event;

// A whole conversion of a short clip, with room for a loaded machine and the sanitizers.
constexpr auto kRunLimit = std::chrono::milliseconds(180s);

// The progress values the encoder's status lines gave, without the 1.0 that closes a successful run.
std::vector<float> ReportedProgress(const std::vector<Event>& events)
{
    std::vector<float> values;
    for (const Event& e : events)
        if (e.kind == "progress")
            values.push_back(e.value);
    const bool success = !events.empty() && events.back() == Event{"finished", 1};
    if (success && !values.empty())
        values.pop_back();
    return values;
}

float LastProgress(const std::vector<Event>& events)
{
    const auto values = ReportedProgress(events);
    return values.empty() ? 0.0f : values.back();
}

// A successful run: status values that never fall and reach the end of the span, then 1.0 and success.
::testing::AssertionResult RoseToSuccess(const std::vector<Event>& events)
{
    auto dump = [&] {
        std::ostringstream out;
        for (const Event& e : events)
            out << e << "; ";
        return out.str();
    };
    if (events.size() < 3 || events[events.size() - 2] != Event{"progress", 1.0f} ||
        events.back() != Event{"finished", 1})
        return ::testing::AssertionFailure() << "no successful end: " << dump();
    const auto values = ReportedProgress(events);
    for (size_t i = 1; i < values.size(); ++i)
        if (values[i] < values[i - 1])
            return ::testing::AssertionFailure() << "progress fell: " << dump();
    if (values.empty() || values.front() < 0 || values.back() < 0.9f || values.back() > 1.1f)
        return ::testing::AssertionFailure() << "progress did not run over the span: " << dump();
    return ::testing::AssertionSuccess();
}

// Clips, the catalogue and a paced encoder shared by all tests of the file; each test has its own program
// folder (the built encoder program and presets linked into it, the log file) and output folder.
class GeneralTaskRun : public ShippedConversionSuite<> {
protected:
    static void SetUpTestSuite()
    {
        ShippedConversionSuite::SetUpTestSuite();
        if (HasFatalFailure())
            return;
        const TempDir& c = *sources_;
        ASSERT_FALSE(MakeMediaFixture(c, "clip.avi", kClipWithAudio).empty());
        ASSERT_FALSE(MakeMediaFixture(c, "tone.wav", kToneOnly).empty());
        // A red border around a blue field, so the crop shows in the colours.
        ASSERT_FALSE(MakeMediaFixture(c, "framed.avi",
                                      "-f lavfi -i color=red:size=320x240:rate=25:duration=4,"
                                      "drawbox=x=40:y=20:w=240:h=200:color=blue:t=fill "
                                      "-f lavfi -i sine=frequency=440:sample_rate=44100:duration=4 "
                                      "-c:v mpeg4 -q:v 2 -c:a mp2")
                         .empty());
        ASSERT_FALSE(MakeMediaFixture(c, "ten.avi",
                                      "-f lavfi -i testsrc=size=320x240:rate=25:duration=10 "
                                      "-f lavfi -i sine=frequency=440:sample_rate=44100:duration=10 "
                                      "-c:v mpeg4 -c:a mp2")
                         .empty());
        ASSERT_FALSE(MakeMediaFixture(c, "mark.bmp", "-f lavfi -i color=lime:size=32x32 -frames:v 1").empty());
        // Debian's ffmpeg reading its input at the clip's own pace: a run lasts as long as its clip.
        chmod(c.write("paced-ffmpeg", "#!/bin/sh\nexec /usr/bin/ffmpeg -re \"$@\"\n").c_str(), 0755);
        // Long enough that a stop always comes before its end, and that a costly picture encoder's run encodes
        // the picture and the sound side by side.
        ASSERT_FALSE(MakeMediaFixture(c, "minute.avi",
                                      "-f lavfi -i testsrc=size=320x240:rate=25:duration=61 "
                                      "-f lavfi -i sine=frequency=440:sample_rate=44100:duration=61 "
                                      "-c:v mpeg4 -c:a mp2")
                         .empty());
        // Debian's ffmpeg reading at the clip's pace only where it encodes the stream of the given output label
        // (one ffmpeg encoding both is paced whole): the other encoder of a side-by-side run races ahead as far
        // as the muxer lets it, as on a machine that starves one.
        for (const char* side : {"vout", "aout"})
            chmod(c.write(std::string("paced-") + side + "-ffmpeg",
                          std::string("#!/bin/sh\ncase \" $* \" in *'[") + side +
                              "]'*) exec /usr/bin/ffmpeg -re \"$@\";; esac\nexec /usr/bin/ffmpeg \"$@\"\n")
                      .c_str(),
                  0755);
        // Encoders at the clip's pace and a muxer that opens its inputs only once both encoders have ended, as
        // one does that waits for a slow encoder's first packet (VP8 holds its first pictures back).
        chmod(c.write("late-muxer-ffmpeg",
                      "#!/bin/sh\n"
                      "case \" $* \" in *' -i pipe:3 '*)\n"
                      "  d=$(mktemp -d) || exit 1\n"
                      "  cat <&3 >\"$d/v\" & cat <&4 >\"$d/a\" & wait\n"
                      "  for a; do shift; case \"$a\" in pipe:3) a=\"file:$d/v\";; pipe:4) a=\"file:$d/a\";; esac; "
                      "set -- \"$@\" \"$a\"; done\n"
                      "  /usr/bin/ffmpeg \"$@\"; s=$?; rm -rf \"$d\"; exit $s;;\n"
                      "esac\n"
                      "exec /usr/bin/ffmpeg -re \"$@\"\n")
                  .c_str(),
              0755);
    }

    static std::string Clip(const std::string& name) { return sources_->file(name); }

    // Runs the encoder program on the paced ffmpeg (the environment reaches the encoders started later).
    static void UsePacedEncoder() { setenv("QVC_FFMPEG", Clip("paced-ffmpeg").c_str(), 1); }
    // Runs the encoder program on one of the ffmpeg stand-ins above.
    static void UseEncoder(const std::string& name) { setenv("QVC_FFMPEG", Clip(name).c_str(), 1); }

    // Starts the task, waits for its first report and finds the encoder it runs: the only child of the
    // encoder program, itself the only child of this process. -1, with the failed step reported, otherwise.
    static pid_t StartAndFindEncoder(IVideoTask& task, const CallbackRecorder& recorder)
    {
        if (!task.Start()) {
            ADD_FAILURE() << "the task did not start";
            return -1;
        }
        if (!recorder.WaitBeyond(0, 60s)) {
            ADD_FAILURE() << "the run reported nothing";
            return -1;
        }
        const pid_t front = OnlyChild(getpid());
        if (front <= 0) {
            ADD_FAILURE() << "no encoder program runs";
            return -1;
        }
        return OnlyChild(front);
    }

    std::string Log() const { return run_.Log(); }
};

struct FormatCase {
    const char* format;
    const char* source;
    const char* ext;
    const char* video_codec;  // empty: no video stream
    const char* audio_codec;
    int width, height;
    double duration;
};

void PrintTo(const FormatCase& c, std::ostream* out)
{
    *out << c.format << " from " << c.source;
}

class ShippedFormat : public GeneralTaskRun, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(ShippedFormat, ConvertsWithItsCodecsSizeAndDuration)
{
    const FormatCase& c = GetParam();
    CallbackRecorder recorder;
    auto task = Prepare(Clip(c.source), c.format, &recorder);
    const std::string title = std::filesystem::path(c.source).stem();
    EXPECT_EQ(task->GetOutputPath(), run_.out().file(title + "." + c.ext));
    ASSERT_TRUE(task->Start());
    EXPECT_EQ(task->GetState(), kTaskRunning);
    ASSERT_TRUE(recorder.WaitFinished(kRunLimit));
    EXPECT_TRUE(RoseToSuccess(recorder.events()));
    EXPECT_FALSE(task->Running());

    const MediaFacts facts = Probe(task->GetOutputPath());
    ASSERT_TRUE(facts.readable) << task->GetOutputPath();
    EXPECT_EQ(facts.video_codec, c.video_codec);
    EXPECT_EQ(facts.audio_codec, c.audio_codec);
    EXPECT_EQ(facts.width, c.width);
    EXPECT_EQ(facts.height, c.height);
    EXPECT_NEAR(facts.duration, c.duration, 0.25);
    if (*c.video_codec) {
        EXPECT_NEAR(facts.video_frames, c.duration * 25, 2);
    }
    EXPECT_EQ(Log(), "");
}

std::string CaseName(const ::testing::TestParamInfo<FormatCase>& info)
{
    std::string name = std::string(info.param.format) + "_from_" + info.param.source;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Catalogue, ShippedFormat,
                         ::testing::Values(FormatCase{"MP4 H.264", "clip.avi", "mp4", "h264", "aac", 320, 240, 2.0},
                                           FormatCase{"AVI", "clip.avi", "avi", "mpeg4", "mp3", 320, 240, 2.0},
                                           FormatCase{"WebM VP9", "clip.avi", "webm", "vp9", "opus", 320, 240, 2.0},
                                           FormatCase{"DVD PAL 4:3", "clip.avi", "vob", "mpeg2video", "ac3", 720, 576,
                                                      2.0},
                                           FormatCase{"MP3", "clip.avi", "mp3", "", "mp3", 0, 0, 2.0},
                                           FormatCase{"MP3", "tone.wav", "mp3", "", "mp3", 0, 0, 1.0}),
                         CaseName);

using Rgb = std::array<int, 3>;

Rgb Pixel(const std::vector<uint8_t>& frame, int width, int x, int y)
{
    const size_t i = (static_cast<size_t>(y) * width + x) * 3;
    if (frame.size() < i + 3)
        return {-1, -1, -1};
    return {frame[i], frame[i + 1], frame[i + 2]};
}

TEST_F(GeneralTaskRun, EditsReachTheOutput)
{
    CallbackRecorder recorder;
    auto task = Prepare(Clip("framed.avi"), "AVI", &recorder);
    EditSettings& edit = *task->GetEditSettings();
    ASSERT_EQ(edit.owner, task.get());
    // The red border goes, two of the four seconds stay, colours turn grey and a green square is laid over
    // the grey afterwards, 16 pixels into the cropped frame.
    edit.crop_left = 40;
    edit.crop_top = 20;
    edit.crop_right = 40;
    edit.crop_bottom = 20;
    edit.trim_start = 1000;
    edit.trim_end = 3000;
    edit.saturation = 0;
    edit.image_watermark.enabled = true;
    edit.image_watermark.image_path = Clip("mark.bmp");
    edit.image_watermark.x = 16;
    edit.image_watermark.y = 16;
    // No frame size imposed: the output keeps the cropped one.
    task->GetProfile().vresolution.clear();
    ASSERT_TRUE(task->Start());
    ASSERT_TRUE(recorder.WaitFinished(kRunLimit));
    EXPECT_TRUE(RoseToSuccess(recorder.events()));

    const std::string out = task->GetOutputPath();
    const MediaFacts facts = Probe(out);
    EXPECT_EQ(facts.width, 240);
    EXPECT_EQ(facts.height, 200);
    EXPECT_NEAR(facts.video_frames, 50, 1);  // Trim(25,74): two seconds exactly
    EXPECT_NEAR(facts.audio_duration, 2.0, 0.1);
    int width = 0, height = 0;
    const auto frame = DecodeFrame(out, 10, true, width, height);
    const Rgb grey = Pixel(frame, width, 120, 150);
    const Rgb corner = Pixel(frame, width, 2, 2);
    const Rgb mark = Pixel(frame, width, 16 + 16, 16 + 16);
    for (const Rgb& p : {grey, corner}) {
        EXPECT_LT(std::abs(p[0] - p[2]), 25) << p[0] << "," << p[1] << "," << p[2];
        EXPECT_LT(std::abs(p[1] - p[2]), 25) << p[0] << "," << p[1] << "," << p[2];
    }
    EXPECT_NEAR(corner[0], grey[0], 20) << "the red border is left";
    EXPECT_GT(mark[1], 150);
    EXPECT_LT(mark[0], 90);
    EXPECT_LT(mark[2], 90);

    // With the format's "original" frame size (the source's) the output takes the crop's size and shape:
    // blue to the corners, nothing stretched.
    CallbackRecorder again;
    task->SetCallback(&again);
    edit.saturation = 1;
    edit.image_watermark.enabled = false;
    task->GetProfile().vresolution = "320x240";
    task->MakeOutputFilePath(run_.out().path(), {out});
    ASSERT_NE(task->GetOutputPath(), out);
    ASSERT_TRUE(task->Start());
    ASSERT_TRUE(again.WaitFinished(kRunLimit));
    EXPECT_TRUE(RoseToSuccess(again.events()));
    const auto scaled = DecodeFrame(task->GetOutputPath(), 10, true, width, height);
    EXPECT_EQ(width, 240);
    EXPECT_EQ(height, 200);
    for (const Rgb& p : {Pixel(scaled, width, 2, 2), Pixel(scaled, width, 237, 197)}) {
        EXPECT_GT(p[2], 150) << p[0] << "," << p[1] << "," << p[2];
        EXPECT_LT(p[0], 90) << p[0] << "," << p[1] << "," << p[2];
    }
}

// Waits until nothing more is heard for a while (status lines already on their way when the encoder was
// paused); false when the task never falls quiet.
bool FallsQuiet(const CallbackRecorder& recorder)
{
    for (int i = 0; i < 10; ++i) {
        if (!recorder.WaitBeyond(recorder.events().size(), 500ms))
            return true;
    }
    return false;
}

// A stopped file's picture and sound end within two frames (at 25 a second) of each other, or within apart.
::testing::AssertionResult EndTogether(const std::string& path, double apart = 0.08)
{
    const auto picture = StreamEnd(path, "v");
    const auto sound = StreamEnd(path, "a");
    if (!picture || !sound)
        return ::testing::AssertionFailure() << "a stream without packets";
    if (std::abs(*picture - *sound) > apart)
        return ::testing::AssertionFailure()
               << "the picture ends at " << *picture << " s, the sound at " << *sound << " s";
    return ::testing::AssertionSuccess();
}

TEST_F(GeneralTaskRun, PauseStopsTheEncoderResumeGoesOnAndStopKeepsAPlayableFile)
{
    UsePacedEncoder();
    CallbackRecorder recorder;
    auto task = Prepare(Clip("ten.avi"), "AVI", &recorder);
    const pid_t encoder = StartAndFindEncoder(*task, recorder);
    ASSERT_GT(encoder, 0);

    ASSERT_TRUE(task->PauseResume());
    EXPECT_EQ(task->GetState(), kTaskPaused);
    ASSERT_TRUE(WaitUntil([&] { return ProcessState(encoder) == 'T'; }));
    ASSERT_TRUE(FallsQuiet(recorder));
    const size_t heard = recorder.events().size();
    EXPECT_FALSE(recorder.WaitBeyond(heard, 1500ms)) << "progress while paused";
    EXPECT_EQ(ProcessState(encoder), 'T');
    EXPECT_TRUE(task->Running());

    const float paused_at = LastProgress(recorder.events());
    ASSERT_TRUE(task->PauseResume());
    EXPECT_EQ(task->GetState(), kTaskRunning);
    // On until well past a tenth, so the stopped run counts as a success.
    ASSERT_TRUE(
        recorder.WaitFor([&](const std::vector<Event>& e) { return LastProgress(e) > std::max(paused_at, 0.15f); },
                         60s));
    EXPECT_NE(ProcessState(encoder), 'T');

    ASSERT_TRUE(task->Stop());
    EXPECT_EQ(task->GetState(), kTaskStopped);
    ASSERT_TRUE(recorder.WaitFinished(60s));
    EXPECT_EQ(recorder.events().back(), (Event{"finished", 1}));
    EXPECT_EQ(task->GetState(), kTaskStopped);
    EXPECT_FALSE(task->Running());
    EXPECT_FALSE(ProcessAlive(encoder));

    const float reached = LastProgress(recorder.events());
    const MediaFacts facts = Probe(task->GetOutputPath());
    EXPECT_EQ(facts.video_codec, "mpeg4");
    EXPECT_EQ(facts.audio_codec, "mp3");
    EXPECT_GT(facts.duration, reached * 10 - 1.0);
    EXPECT_LT(facts.duration, 9.0);
    EXPECT_TRUE(EndTogether(task->GetOutputPath()));
    EXPECT_EQ(Log(), "");
}

TEST_F(GeneralTaskRun, StopWhilePausedEndsTheRun)
{
    UsePacedEncoder();
    CallbackRecorder recorder;
    auto task = Prepare(Clip("ten.avi"), "MP4 H.264", &recorder);
    const pid_t encoder = StartAndFindEncoder(*task, recorder);
    ASSERT_GT(encoder, 0);
    ASSERT_TRUE(task->PauseResume());
    ASSERT_TRUE(WaitUntil([&] { return ProcessState(encoder) == 'T'; }));

    ASSERT_TRUE(task->Stop());
    EXPECT_EQ(task->GetState(), kTaskStopped);
    ASSERT_TRUE(recorder.WaitFinished(60s));
    EXPECT_FALSE(task->Running());
    EXPECT_FALSE(ProcessAlive(encoder));
    const MediaFacts facts = Probe(task->GetOutputPath());
    EXPECT_EQ(facts.video_codec, "h264");
    EXPECT_GT(facts.video_frames, 0);
    EXPECT_TRUE(EndTogether(task->GetOutputPath()));
    // A stop on request is no failure to log, however early it came.
    EXPECT_EQ(Log(), "");
}

TEST_F(GeneralTaskRun, FailedEncoderRunIsReportedAndLogged)
{
    struct Case {
        const char* what;
        const char* source;
        const char* format;
        std::function<void(IVideoTask&)> spoil;
        const char* logged;  // in the log entry
    };
    const auto remove_source = [](IVideoTask& task) { std::filesystem::remove(task.GetSourcePath()); };
    const Case cases[] = {
        {"video source deleted after Init", "clip.avi", "AVI", remove_source, "clip.avi"},
        {"sound source deleted after Init", "tone.wav", "MP3", remove_source, "tone.wav"},
        {"a codec the encoder does not have", "clip.avi", "AVI",
         [](IVideoTask& task) { task.GetProfile().vcodec = "no_such_codec"; }, "no_such_codec"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string source = run_.out().file(c.source);
        std::filesystem::copy_file(Clip(c.source), source, std::filesystem::copy_options::overwrite_existing);
        CallbackRecorder recorder;
        auto task = Prepare(source, c.format, &recorder);
        c.spoil(*task);
        const size_t logged_before = Log().size();
        ASSERT_TRUE(task->Start());
        ASSERT_TRUE(recorder.WaitFinished(kRunLimit));
        EXPECT_EQ(recorder.events(), (std::vector<Event>{{"finished", 0}}));
        EXPECT_FALSE(task->Running());
        EXPECT_FALSE(std::filesystem::exists(task->GetOutputPath()));
        const std::string entry = Log().substr(logged_before);
        EXPECT_NE(entry.find("function: CGeneralTask::on_finished()"), std::string::npos) << entry;
        EXPECT_NE(entry.find(c.logged), std::string::npos) << entry;
    }
}

// The names in a folder, hidden ones included, sorted.
std::vector<std::string> FolderNames(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A source cut short whose header still claims ten seconds: the encoder ends well after a fraction of
// a second, the run is judged failed, and the file it made goes with the verdict.
TEST_F(GeneralTaskRun, ARunJudgedFailedLeavesNoOutput)
{
    const std::string source = MakeMediaFixture(*sources_, "cut.mp4",
                                                "-f lavfi -i testsrc=size=320x240:rate=25:duration=10 "
                                                "-f lavfi -i sine=frequency=440:sample_rate=44100:duration=10 "
                                                "-c:v mpeg4 -c:a aac -movflags +faststart");
    ASSERT_FALSE(source.empty());
    std::filesystem::resize_file(source, std::filesystem::file_size(source) / 20);
    CallbackRecorder recorder;
    auto task = Prepare(source, "AVI", &recorder);
    ASSERT_NEAR(task->GetDuration(), 10000, 100);
    ASSERT_TRUE(task->Start());
    ASSERT_TRUE(recorder.WaitFinished(kRunLimit));
    EXPECT_EQ(recorder.events().back(), (Event{"finished", 0}));
    EXPECT_LT(LastProgress(recorder.events()), 0.1f);
    EXPECT_EQ(FolderNames(run_.out().path()), std::vector<std::string>{});
}

// The command line a process was started with, one argument an element.
std::vector<std::string> CommandLineOf(pid_t pid)
{
    const std::string text = ReadWholeFile("/proc/" + std::to_string(pid) + "/cmdline");
    std::vector<std::string> args;
    for (size_t start = 0; start < text.size();) {
        const size_t end = text.find('\0', start);
        args.push_back(text.substr(start, end - start));
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return args;
}

// Whatever frame rate the task resolves from the probe and writes (PAL's and film's as decimals, whole
// and NTSC rates alike), an MP4 conversion of a minute encodes its picture and its sound side by side: the
// encoder program runs the picture encoder, the sound encoder and the muxer, and the result, stopped a while
// in, keeps the rate, a picture for each frame's time and both streams, ending together.
TEST_F(GeneralTaskRun, EveryRateTheTaskWritesEncodesPictureAndSoundSideBySide)
{
    UsePacedEncoder();
    struct Case {
        const char* rate;  // of the source, as ffmpeg makes it
        double fps;
        const char* kept;  // the output's, as ffprobe tells it
    };
    const Case cases[] = {{"25", 25, "25/1"},
                          {"30", 30, "30/1"},
                          {"30000/1001", 30000.0 / 1001, "30000/1001"},
                          {"24", 24, "24/1"},
                          {"12.5", 12.5, "25/2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        const std::string name = "rate-" + std::to_string(static_cast<int>(c.fps * 1000)) + ".mp4";
        const std::string source = MakeMediaFixture(*sources_, name,
                                                    std::string("-f lavfi -i testsrc=size=160x120:rate=") + c.rate +
                                                        ":duration=61 -f lavfi -i sine=frequency=440:duration=61 "
                                                        "-c:v mpeg4 -c:a aac");
        ASSERT_FALSE(source.empty());
        CallbackRecorder recorder;
        auto task = Prepare(source, "MP4 H.264", &recorder);
        ASSERT_TRUE(task->Start());
        ASSERT_TRUE(recorder.WaitBeyond(0, 60s)) << "the run reported nothing";
        const pid_t front = OnlyChild(getpid());
        ASSERT_GT(front, 0);
        const std::vector<std::string> command = CommandLineOf(front);
        const auto rate = std::find(command.begin(), command.end(), "-r");
        ASSERT_TRUE(rate != command.end() && rate + 1 != command.end());
        SCOPED_TRACE("-r " + rate[1]);
        // The picture in two parts (a minute from x264 without reordered pictures), the sound, the muxer.
        EXPECT_EQ(ChildrenOf(front).size(), 4u) << "picture and sound are not encoded side by side";
        // Past the share below which a stop counts as no result.
        ASSERT_TRUE(recorder.WaitFor([](const std::vector<Event>& e) { return LastProgress(e) > 0.12f; }, 120s));
        ASSERT_TRUE(task->Stop());
        ASSERT_TRUE(recorder.WaitFinished(kRunLimit));
        const std::string out = task->GetOutputPath();
        const MediaFacts facts = Probe(out);
        EXPECT_EQ(facts.video_codec, "h264");
        EXPECT_EQ(facts.audio_codec, "aac");
        const auto picture = StreamEnd(out, "v");
        ASSERT_TRUE(picture);
        EXPECT_NEAR(facts.video_frames, *picture * c.fps, 1);
        EXPECT_TRUE(EndTogether(out));
        EXPECT_EQ(Capture("ffprobe -v error -select_streams v -show_entries stream=r_frame_rate -of csv=p=0 " +
                          ShellQuote(out)),
                  std::string(c.kept) + "\n");
    }
}

// The pictures of a file, by what each shows: the source below gives picture n the grey level 16 + (7n mod 220),
// so that a picture's level tells n mod 220.
std::vector<int> PictureNumbers(const std::string& path)
{
    const std::string levels = Capture("ffprobe -v error -f lavfi -i " + ShellQuote("movie=" + path + ",signalstats") +
                                       " -show_entries frame_tags=lavfi.signalstats.YAVG -of csv=p=0");
    std::vector<int> numbers;
    std::istringstream in(levels);
    for (std::string line; std::getline(in, line);) {
        if (line.empty())
            continue;
        const long level = std::lround(std::stod(line));
        numbers.push_back(static_cast<int>(((level - 16) * 63 % 220 + 220) % 220));  // 63 * 7 = 1 mod 220
    }
    return numbers;
}

// A minute's picture from x264 without reordered pictures is encoded in two parts at once and joined before
// the muxer: every picture of the source comes once and in order across the join, whether the run goes to its
// end or is stopped once the second part has begun (its file then still ends picture and sound together).
TEST_F(GeneralTaskRun, APictureEncodedInTwoPartsKeepsEveryPictureOnceInOrder)
{
    const std::string source = MakeMediaFixture(
        *sources_, "numbered.mp4",
        "-f lavfi -i \"color=c=black:size=160x120:rate=25:duration=62,geq=lum='mod(N*7,220)+16':cb=128:cr=128\" "
        "-f lavfi -i sine=frequency=440:duration=62 -c:v mpeg4 -q:v 2 -c:a aac");
    ASSERT_FALSE(source.empty());
    for (const bool stop : {false, true}) {
        SCOPED_TRACE(stop ? "stopped after the second part began" : "to the end");
        if (stop)
            UsePacedEncoder();
        CallbackRecorder recorder;
        auto task = Prepare(source, "MP4 H.264", &recorder);
        ASSERT_TRUE(task->Start());
        if (stop) {
            ASSERT_TRUE(recorder.WaitBeyond(0, 60s)) << "the run reported nothing";
            const pid_t front = OnlyChild(getpid());
            ASSERT_GT(front, 0);
            EXPECT_EQ(ChildrenOf(front).size(), 4u) << "the picture is not encoded in two parts";
            // The first part ends at half the clip; the position then follows the second.
            ASSERT_TRUE(recorder.WaitFor([](const std::vector<Event>& e) { return LastProgress(e) > 0.6f; }, 120s));
            ASSERT_TRUE(task->Stop());
        }
        ASSERT_TRUE(recorder.WaitFinished(kRunLimit));
        EXPECT_EQ(recorder.events().back().kind, "finished");
        if (!stop) {
            EXPECT_EQ(recorder.events().back().value, 1.0f) << "the run failed";
        }
        const std::string out = task->GetOutputPath();
        const std::vector<int> numbers = PictureNumbers(out);
        ASSERT_GT(numbers.size(), stop ? 25u * 36 : 25u * 62 - 1) << out;
        if (!stop) {
            EXPECT_EQ(numbers.size(), 25u * 62);
        }
        for (size_t i = 0; i < numbers.size(); ++i)
            ASSERT_EQ(numbers[i], static_cast<int>(i % 220)) << "picture " << i << " of " << numbers.size();
        if (stop) {
            EXPECT_TRUE(EndTogether(out));
        }
        std::filesystem::remove(out);
    }
}

// A file that takes the output's name while the conversion runs (a download finishing, another copy
// of the program) is never written over: the result takes the next free name and the task says so.
TEST_F(GeneralTaskRun, AFileTakingTheOutputNameDuringTheRunIsKept)
{
    UsePacedEncoder();
    CallbackRecorder recorder;
    auto task = Prepare(Clip("ten.avi"), "AVI", &recorder);
    const std::string output = task->GetOutputPath();
    ASSERT_GT(StartAndFindEncoder(*task, recorder), 0);
    const std::string writing = task->GetWritingPath();
    EXPECT_NE(writing, output);
    EXPECT_EQ(std::filesystem::path(writing).parent_path(), std::filesystem::path(run_.out().path()));
    EXPECT_TRUE(std::filesystem::exists(writing));

    run_.out().write("ten.avi", "a download");
    ASSERT_TRUE(recorder.WaitFor([](const std::vector<Event>& e) { return LastProgress(e) > 0.15f; }, 60s));
    ASSERT_TRUE(task->Stop());
    ASSERT_TRUE(recorder.WaitFinished(60s));
    EXPECT_EQ(ReadWholeFile(output), "a download");
    EXPECT_EQ(task->GetOutputPath(), run_.out().file("ten(1).avi"));
    EXPECT_EQ(task->GetWritingPath(), task->GetOutputPath());
    EXPECT_EQ(Probe(task->GetOutputPath()).video_codec, "mpeg4");
    EXPECT_EQ(FolderNames(run_.out().path()), (std::vector<std::string>{"ten(1).avi", "ten.avi"}));
}

// Stopped in every container and codec the catalogue offers, a file's picture and sound end within a frame
// of each other (two where one ffmpeg encodes both), whichever encoder of a side-by-side run is ahead when the stop
// comes: the sound (quick to encode, it runs ahead wherever it may), or the picture (H.265's reorders its pictures, so
// the last ones decoded are not the last shown). One ffmpeg encoding both (a cheap picture encoder: MPEG-4, FLV's,
// WMV, Theora, the MPEG formats) is paced whole.
TEST_F(GeneralTaskRun, AStopEndsPictureAndSoundTogetherInEveryContainer)
{
    constexpr double kFrame = 1.0 / 25 + 1e-6;
    const std::vector<const char*> both = {"vout", "aout"};
    const std::vector<const char*> whole = {"vout"};
    const std::pair<const char*, std::vector<const char*>> cases[] = {
        {"AVI", whole},     {"MP4 H.264", both}, {"MP4 MPEG-4", whole}, {"MKV H.264", both}, {"MKV H.265", both},
        {"MOV", both},      {"3GP", whole},      {"FLV", whole},        {"WebM VP8", both},  {"WebM VP9", both},
        {"WMV", whole},     {"OGV", whole},      {"MPEG-1", whole},     {"MPEG-2", whole},   {"DVD PAL 4:3", whole},
        {"VCD PAL", whole}, {"SVCD PAL", whole}};
    for (const auto& [format, sides] : cases)
        for (const char* paced : sides) {
            SCOPED_TRACE(std::string(format) + ", " + paced + " paced");
            UseEncoder(std::string("paced-") + paced + "-ffmpeg");
            CallbackRecorder recorder;
            auto task = Prepare(Clip("minute.avi"), format, &recorder);
            ASSERT_TRUE(task->Start());
            ASSERT_TRUE(recorder.WaitFor([](const std::vector<Event>& e) { return LastProgress(e) > 0.06f; }, 120s));
            ASSERT_TRUE(task->Stop());
            ASSERT_TRUE(recorder.WaitFinished(kRunLimit));
            const std::string out = task->GetOutputPath();
            const auto picture = StreamEnd(out, "v");
            const auto sound = StreamEnd(out, "a");
            std::cout << "[ stopped  ] " << format << ", " << paced << " paced: picture ends at "
                      << picture.value_or(-1) << " s, sound at " << sound.value_or(-1) << " s\n";
            // One ffmpeg's file is cut at a sound packet, which in the MPEG program streams may last beyond a
            // picture's time.
            EXPECT_TRUE(EndTogether(out, sides.size() == 1 ? 2 * kFrame : kFrame));
            EXPECT_LT(picture.value_or(61), 60.0) << "the stop came after the end";
        }
}

// A stop reaches each encoder of a side-by-side run as soon as it has begun its stream, not only once the
// muxer has begun the file: a muxer that waits for its encoders' first packets (VP8's come late) would wait
// through the whole grace, to be interrupted with nothing written. Here the muxer opens its inputs only once
// both encoders have ended; the stop still keeps a file whose picture and sound end together.
TEST_F(GeneralTaskRun, AStopReachesEachEncoderOnceItBeganNotOnceTheMuxerBegan)
{
    UseEncoder("late-muxer-ffmpeg");
    CallbackRecorder recorder;
    auto task = Prepare(Clip("minute.avi"), "MP4 H.264", &recorder);
    ASSERT_TRUE(task->Start());
    ASSERT_TRUE(recorder.WaitFor([](const std::vector<Event>& e) { return LastProgress(e) > 0.03f; }, 120s));
    ASSERT_TRUE(task->Stop());
    ASSERT_TRUE(recorder.WaitFinished(kRunLimit));
    const std::string out = task->GetOutputPath();
    ASSERT_TRUE(std::filesystem::exists(out)) << "nothing was kept";
    const MediaFacts facts = Probe(out);
    EXPECT_EQ(facts.video_codec, "h264");
    EXPECT_EQ(facts.audio_codec, "aac");
    EXPECT_LT(facts.duration, 60.0);
    EXPECT_TRUE(EndTogether(out));
}

// Only the streams the stop ended bound the stopped file: a sound that ended by itself before the stop (its
// source's sound is short) leaves the picture whole up to where the stop found it.
TEST_F(GeneralTaskRun, AStopAfterTheSoundEndedByItselfKeepsThePictureToTheStop)
{
    const std::string source = MakeMediaFixture(*sources_, "short-sound.avi",
                                                "-f lavfi -i testsrc=size=320x240:rate=25:duration=61 "
                                                "-f lavfi -i sine=frequency=440:sample_rate=44100:duration=2 "
                                                "-c:v mpeg4 -c:a mp2");
    ASSERT_FALSE(source.empty());
    UsePacedEncoder();
    CallbackRecorder recorder;
    auto task = Prepare(source, "MP4 H.264", &recorder);
    ASSERT_TRUE(task->Start());
    ASSERT_TRUE(recorder.WaitBeyond(0, 60s)) << "the run reported nothing";
    const pid_t front = OnlyChild(getpid());
    ASSERT_GT(front, 0);
    // The picture encoder and the muxer go on; the sound encoder has ended.
    ASSERT_TRUE(WaitUntil([&] { return ChildrenOf(front).size() == 2; }, 120s));
    ASSERT_TRUE(recorder.WaitFor([](const std::vector<Event>& e) { return LastProgress(e) > 0.15f; }, 120s));
    ASSERT_TRUE(task->Stop());
    ASSERT_TRUE(recorder.WaitFinished(kRunLimit));
    const auto picture = StreamEnd(task->GetOutputPath(), "v");
    const auto sound = StreamEnd(task->GetOutputPath(), "a");
    ASSERT_TRUE(picture && sound);
    EXPECT_NEAR(*sound, 2.0, 0.1);
    EXPECT_GT(*picture, 4.0) << "the picture was cut to the sound's end";
    EXPECT_LT(*picture, 60.0);
}

}  // namespace
