#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <thread>

#include <sys/stat.h>

#include "tests/encoder/front_fixture.h"
#include "tests/encoder/media_tools.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace std::chrono_literals;

double Seconds(const std::string& status)
{
    return std::stod(status.substr(5));
}

// How far apart the ends of a stopped file's picture and sound may be: two frames at 25 per second.
constexpr double kStopSync = 0.08;

constexpr const char* kCompleteLine = "Complete: the input was read to its end without an error";

class EncoderProtocol : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        files_ = std::make_unique<TempDir>();
        ASSERT_TRUE(
            RunFfmpeg("-f lavfi -i testsrc=size=320x240:rate=25:d=10 -f lavfi -i sine=f=440:d=10 -c:v mpeg4 "
                      "-c:a aac -shortest " +
                      ShellQuote(files_->file("ten.mp4"))));
        // An ffmpeg that reads its input at the clip's own pace, so a run lasts as long as the clip.
        Executable("slow-ffmpeg", "#!/bin/sh\nexec /usr/bin/ffmpeg -re \"$@\"\n");
        // An ffmpeg that writes part of its output file (not a pipe it feeds) and fails.
        Executable(
            "failing-ffmpeg",
            "#!/bin/sh\nfor last; do :; done\ncase \"$last\" in file:*) echo partial > \"${last#file:}\";; esac\n"
            "echo 'boom at time=3.00 in stream' >&2\nexit 1\n");
        // An ffmpeg that, as the encoder of the stream given by its first argument's output label, fails after
        // a moment; every other ffmpeg of the run works at the clip's pace.
        // An ffmpeg that reads at the clip's pace only as the encoder of the given output label, so that the
        // other encoder of a side-by-side run races ahead of it, as it does when the machine starves one.
        for (const char* side : {"vout", "aout"})
            Executable(std::string("paced-") + side + "-ffmpeg",
                       std::string("#!/bin/sh\ncase \" $* \" in *'[") + side +
                           "]'*) exec /usr/bin/ffmpeg -re \"$@\";; esac\nexec /usr/bin/ffmpeg \"$@\"\n");
        for (const char* side : {"vout", "aout"})
            Executable(std::string("failing-") + side + "-ffmpeg",
                       std::string("#!/bin/sh\ncase \" $* \" in *'[") + side +
                           "]'*) sleep 1; echo 'encoder broke' >&2; exit 1;; esac\nexec /usr/bin/ffmpeg -re \"$@\"\n");
        // The same, but the encoder breaks after it has fed the muxer for a while: the muxer could go on with
        // the other stream alone.
        for (const char* side : {"vout", "aout"})
            Executable(std::string("breaking-") + side + "-ffmpeg",
                       std::string("#!/bin/sh\ncase \" $* \" in *'[") + side +
                           "]'*) /usr/bin/ffmpeg -re \"$@\" & sleep 3; kill -9 $!; echo 'encoder broke' >&2; exit 1;; "
                           "esac\nexec /usr/bin/ffmpeg -re \"$@\"\n");
        // An ffmpeg that, as the sound encoder, takes a second to start: a stop can come before it gave anything.
        Executable("late-aout-ffmpeg",
                   "#!/bin/sh\ncase \" $* \" in *'[aout]'*) sleep 1;; esac\nexec /usr/bin/ffmpeg \"$@\"\n");
        // An ffmpeg deaf to its quit key: a stop reaches it only as the interrupt after the front's grace. The
        // encoders work at the clip's pace (the muxer and a copy go as fast as they can).
        Executable("deaf-ffmpeg",
                   "#!/bin/sh\ncase \" $* \" in *-filter_complex_script*) exec /usr/bin/ffmpeg -nostdin -re \"$@\";; "
                   "esac\nexec /usr/bin/ffmpeg -nostdin \"$@\"\n");
        // Long enough to outlast the front's grace after a stop.
        ASSERT_TRUE(
            RunFfmpeg("-f lavfi -i testsrc=size=160x120:rate=25:d=30 -f lavfi -i sine=f=440:d=30 -c:v mpeg4 "
                      "-c:a aac -shortest " +
                      ShellQuote(files_->file("thirty.mp4"))));
        files_->write("{LONG}.tas", ScriptBytes({"DirectShowSource(\"" + files_->file("thirty.mp4") + "\")",
                                                 "Trim(0,749)", "Crop(0, 0, 160, 120)"}));
        files_->write("{TASK}.tas", ScriptBytes({"DirectShowSource(\"" + files_->file("ten.mp4") + "\")", "Trim(0,249)",
                                                 "Crop(0, 0, 320, 240)"}));
        // Long enough, with a costly picture encoder (ApartArgs), for the picture and the sound to be encoded
        // side by side.
        ASSERT_TRUE(
            RunFfmpeg("-f lavfi -i testsrc=size=160x120:rate=25:d=61 -f lavfi -i sine=f=440:d=61 -c:v mpeg4 "
                      "-c:a aac -shortest " +
                      ShellQuote(files_->file("minute.mp4"))));
        files_->write("{APART}.tas", ScriptBytes({"DirectShowSource(\"" + files_->file("minute.mp4") + "\")",
                                                  "Trim(0,0)", "Crop(0, 0, 160, 120)"}));
        // Ten seconds whose index comes first and whose data end after a few: every packet past the cut
        // is a read error.
        ASSERT_TRUE(
            RunFfmpeg("-f lavfi -i testsrc=size=320x240:rate=25:d=10 -f lavfi -i sine=f=440:d=10 -c:v mpeg4 "
                      "-c:a aac -shortest -movflags +faststart " +
                      ShellQuote(files_->file("cut.mp4"))));
        std::filesystem::resize_file(files_->file("cut.mp4"), std::filesystem::file_size(files_->file("cut.mp4")) / 4);
    }
    static void TearDownTestSuite() { files_.reset(); }

    static void Executable(const std::string& name, const std::string& text)
    {
        chmod(files_->write(name, text).c_str(), 0755);
    }

    static std::string Script() { return files_->file("{TASK}.tas"); }
    static std::string LongScript() { return files_->file("{LONG}.tas"); }
    static std::string ApartScript() { return files_->file("{APART}.tas"); }
    static std::string Env(const std::string& fake) { return "QVC_FFMPEG=" + files_->file(fake); }

    std::vector<std::string> Args(const std::string& out) const
    {
        std::vector<std::string> args = {"-i", Script()};
        const auto options = AviOptions("320x240");
        args.insert(args.end(), options.begin(), options.end());
        args.push_back(out);
        return args;
    }

    // The side-by-side run of ApartScript: H.264 without reordered pictures, as the tasks' presets give it, and
    // MP3 sound, in Matroska (an AVI file gives its H.264 pictures no times to check the stop's cut by).
    static std::vector<std::string> ApartOptions()
    {
        const std::string presets = std::filesystem::path(FrontProgram()).parent_path() /
                                    "ffpresets/libx264-ultrafast.ffpreset";
        return {"-y", "-f", "matroska", "-vcodec",    "libx264", "-vpre", presets, "-s",     "320x240", "-b", "2000000",
                "-r", "25", "-acodec",  "libmp3lame", "-ar",     "44100", "-ab",   "128000", "-ac",     "2"};
    }
    std::vector<std::string> ApartArgs(const std::string& out) const
    {
        std::vector<std::string> args = {"-i", ApartScript()};
        const auto options = ApartOptions();
        args.insert(args.end(), options.begin(), options.end());
        args.push_back(out);
        return args;
    }

    static std::unique_ptr<TempDir> files_;
    TempDir work_;
};

std::unique_ptr<TempDir> EncoderProtocol::files_;

TEST_F(EncoderProtocol, StatusLinesAreNumericAndRising)
{
    const std::string out = work_.file("out.avi");
    FrontProcess front(FrontProgram(), Args(out));
    ASSERT_EQ(front.Wait(60s), 0);
    // "time=" then digits, a point and two digits.
    const auto is_status = [](const std::string& line) {
        const size_t point = line.find('.');
        return line.rfind("time=", 0) == 0 && point != std::string::npos && point > 5 && point + 3 == line.size() &&
               line.find_first_not_of("0123456789", 5) == point &&
               line.find_first_not_of("0123456789", point + 1) == std::string::npos;
    };
    // Between the temporary file's name and the result's, only status lines.
    std::vector<std::string> lines = front.Lines();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_TRUE(AfterPrefix(lines.front(), "Writing: ")) << lines.front();
    EXPECT_EQ(lines[lines.size() - 2], "Published: " + out);
    EXPECT_EQ(lines.back(), kCompleteLine);
    double last = -1;
    for (size_t i = 1; i + 2 < lines.size(); ++i) {
        ASSERT_TRUE(is_status(lines[i])) << lines[i];
        EXPECT_GT(Seconds(lines[i]), last) << lines[i];
        last = Seconds(lines[i]);
    }
    EXPECT_NEAR(last, 10.0, 0.1);
}

TEST_F(EncoderProtocol, PauseStopsTheEncoderUntilResumedAndQuitKeepsAPlayableFile)
{
    const std::string out = work_.file("out.avi");
    FrontProcess front(FrontProgram(), Args(out), {Env("slow-ffmpeg")});
    ASSERT_TRUE(front.ReadLine(10s));  // the temporary file's name
    ASSERT_TRUE(front.ReadLine(10s));
    const auto before_pause = front.ReadLine(5s);
    ASSERT_TRUE(before_pause);
    front.Send('p');
    std::this_thread::sleep_for(300ms);
    // Lines written before the key was read may still be in the pipe.
    for (int i = 0; i < 5 && front.ReadLine(0ms); ++i) {
    }
    const pid_t encoder = front.Child();
    ASSERT_GT(encoder, 0);
    EXPECT_EQ(ProcessState(encoder), 'T');
    const long encoder_cpu = ProcessCpuTicks(encoder);
    const long front_cpu = ProcessCpuTicks(front.pid());
    EXPECT_FALSE(front.ReadLine(2000ms)) << "a status line arrived while paused";
    EXPECT_EQ(ProcessCpuTicks(encoder), encoder_cpu);
    EXPECT_LE(ProcessCpuTicks(front.pid()) - front_cpu, 1) << "the front works while paused";

    front.Send('s');
    const auto resumed = front.ReadLine(5s);
    ASSERT_TRUE(resumed);
    EXPECT_GT(Seconds(*resumed), Seconds(*before_pause));
    EXPECT_NE(ProcessState(encoder), 'T');

    front.Send('q');
    EXPECT_EQ(front.Wait(20s), 0);
    const MediaFacts facts = Probe(out);
    EXPECT_EQ(facts.video_codec, "mpeg4");
    EXPECT_GT(facts.video_frames, 10);
    EXPECT_LT(facts.duration, 9.0);
}

// ffmpeg encodes on one thread: the picture and the sound of a container that takes a stream copy are
// encoded by two ffmpeg processes at once, whose streams a third copies into the output. They pause,
// resume and stop as one, and a stop ends both streams at about the same time.
TEST_F(EncoderProtocol, VideoAndSoundAreEncodedSideBySideAndControlledAsOne)
{
    const std::string out = work_.file("apart.mkv");
    FrontProcess front(FrontProgram(), ApartArgs(out), {Env("slow-ffmpeg")});
    ASSERT_TRUE(front.ReadLine(10s));  // the temporary file's name
    ASSERT_TRUE(front.ReadLine(10s));
    ASSERT_TRUE(front.ReadLine(10s));
    // A minute's picture from x264 without reordered pictures: encoded in two parts at once.
    const std::vector<pid_t> encoders = ChildrenOf(front.pid());
    ASSERT_EQ(encoders.size(), 4u);

    front.Send('p');
    std::this_thread::sleep_for(300ms);
    for (pid_t encoder : encoders)
        EXPECT_EQ(ProcessState(encoder), 'T') << encoder;
    front.Send('s');
    std::this_thread::sleep_for(100ms);
    for (pid_t encoder : encoders)
        EXPECT_NE(ProcessState(encoder), 'T') << encoder;
    ASSERT_TRUE(front.ReadLine(5s));

    front.Send('q');
    EXPECT_EQ(front.Wait(20s), 0);
    const MediaFacts facts = Probe(out);
    EXPECT_EQ(facts.video_codec, "h264");
    EXPECT_EQ(facts.audio_codec, "mp3");
    EXPECT_LT(facts.duration, 9.0);
    const auto picture = StreamEnd(out, "v");
    const auto sound = StreamEnd(out, "a");
    ASSERT_TRUE(picture && sound);
    EXPECT_NEAR(*sound, *picture, kStopSync);
    EXPECT_EQ(FolderNames(work_.path()), std::vector<std::string>{"apart.mkv"});
}

// Whichever encoder of a side-by-side run is ahead when the stop comes (the other starved, as on a busy
// machine), the muxer has taken more of its stream than of the other's: a stopped file still ends its
// picture and its sound within a frame or two of each other, in every container encoded that way.
TEST_F(EncoderProtocol, AStoppedFileEndsPictureAndSoundTogetherWhicheverEncoderRanAhead)
{
    const std::string presets = std::filesystem::path(FrontProgram()).parent_path() /
                                "ffpresets/libx264-ultrafast.ffpreset";
    const std::vector<std::string> x264 = {"-vcodec",  "libx264", "-s",      "320x240", "-b",      "800000",
                                           "-r",       "25",      "-vpre",   presets,   "-aspect", "4:3",
                                           "-pix_fmt", "yuv420p", "-acodec", "aac",     "-ar",     "44100",
                                           "-ab",      "128000",  "-ac",     "2"};
    struct Case {
        const char* ext;
        std::vector<std::string> options;
    };
    const auto with_format = [](const char* format, std::vector<std::string> options) {
        options.insert(options.begin(), {"-y", "-f", format});
        return options;
    };
    const Case cases[] = {{"mp4", with_format("mp4", x264)},
                          {"mkv", with_format("matroska", x264)},
                          {"mkv", ApartOptions()}};
    for (const Case& c : cases)
        for (const char* paced : {"vout", "aout"}) {
            SCOPED_TRACE(std::string(c.ext) + ", " + paced + " paced");
            TempDir folder;
            const std::string out = folder.file(std::string("stopped.") + c.ext);
            std::vector<std::string> args = {"-i", ApartScript()};
            args.insert(args.end(), c.options.begin(), c.options.end());
            args.push_back(out);
            FrontProcess front(FrontProgram(), args, {Env(std::string("paced-") + paced + "-ffmpeg")});
            ASSERT_TRUE(front.ReadLine(10s));  // the temporary file's name
            ASSERT_TRUE(front.ReadLine(20s));
            ASSERT_EQ(ChildrenOf(front.pid()).size(), 4u);  // the picture in two parts, the sound, the muxer
            std::this_thread::sleep_for(1500ms);
            front.Send('q');
            ASSERT_EQ(front.Wait(30s), 0) << front.Lines().back();
            const auto picture = StreamEnd(out, "v");
            const auto sound = StreamEnd(out, "a");
            ASSERT_TRUE(picture && sound);
            EXPECT_LT(std::min(*picture, *sound), 9.0) << "the stop came after the paced encoder's end";
            EXPECT_GT(std::min(*picture, *sound), 0.0);
            EXPECT_NEAR(*sound, *picture, kStopSync);
            EXPECT_EQ(FolderNames(folder.path()), std::vector<std::string>{"stopped." + std::string(c.ext)});
        }
}

// A stop that comes before an encoder has given the muxer anything (the sound encoder is slow to start here)
// still keeps a file with picture and sound that end together: the encoders hear the quit key once the muxer
// has begun the file, having opened both their streams.
TEST_F(EncoderProtocol, AStopBeforeAnEncoderBeganKeepsAFileWithPictureAndSound)
{
    const std::string out = work_.file("early.mkv");
    FrontProcess front(FrontProgram(), ApartArgs(out), {Env("late-aout-ffmpeg")});
    ASSERT_TRUE(front.ReadLine(10s));  // the temporary file's name
    ASSERT_TRUE(front.ReadLine(10s));  // the first status line
    front.Send('q');
    ASSERT_EQ(front.Wait(30s), 0) << front.Lines().back();
    EXPECT_EQ(front.Lines().back(), "Published: " + out);
    const MediaFacts facts = Probe(out);
    EXPECT_GT(facts.video_frames, 0);
    EXPECT_EQ(facts.audio_codec, "mp3");
    const auto picture = StreamEnd(out, "v");
    const auto sound = StreamEnd(out, "a");
    ASSERT_TRUE(picture && sound);
    EXPECT_NEAR(*sound, *picture, kStopSync);
}

// A side-by-side run's progress counts from the clip's start to its end, also when the picture encoder is
// slow to give its first picture (x265's takes a while) and the sound has got ahead meanwhile.
TEST_F(EncoderProtocol, SideBySideProgressReachesTheEndWhenThePictureComesLate)
{
    const RunResult run = RunFront(ApartScript(),
                                   {"-y", "-f", "matroska", "-vcodec", "libx265", "-s", "160x120", "-r", "25",
                                    "-acodec", "aac", "-ar", "44100", "-ab", "128000", "-ac", "2"},
                                   work_.file("late.mkv"));
    ASSERT_EQ(run.status, 0);
    double last = -1;
    for (const std::string& line : run.lines)
        if (AfterPrefix(line, "time="))
            last = Seconds(line);
    EXPECT_NEAR(last, 61.0, 0.2);
}

// Either encoder failing fails the run at once with its reason: the other processes are ended and nothing
// is left in the folder. That holds whether it fails before the muxer has begun or after feeding it for a
// while (of a clip that would take a minute: the muxer could go on with the other stream alone).
TEST_F(EncoderProtocol, EitherEncoderFailingFailsTheRunAndLeavesNothing)
{
    struct Case {
        const char* fake;
        std::string script;
    };
    const Case cases[] = {{"failing-vout-ffmpeg", ApartScript()},
                          {"failing-aout-ffmpeg", ApartScript()},
                          {"breaking-vout-ffmpeg", ApartScript()},
                          {"breaking-aout-ffmpeg", ApartScript()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fake);
        TempDir folder;
        const auto started = std::chrono::steady_clock::now();
        const RunResult run = RunFront(c.script, ApartOptions(), folder.file("broken.avi"), {Env(c.fake)});
        EXPECT_LT(std::chrono::steady_clock::now() - started, 8s) << "the other side ran on";
        EXPECT_EQ(run.status, 1);
        ASSERT_GE(run.lines.size(), 2u);
        EXPECT_TRUE(AfterPrefix(run.lines.front(), "Writing: ")) << run.lines.front();
        EXPECT_EQ(run.lines.back(), "Error: encoding failed: encoder broke");
        EXPECT_EQ(FolderNames(folder.path()), std::vector<std::string>{});
    }
}

// An ffmpeg that does not finish within the front's grace after the stop is interrupted: it still closes its
// file, and ends with status 255. The stop was asked for and the file is whole: it is published, not
// deleted, whether the picture and the sound are encoded side by side (AVI) or by one ffmpeg (MPEG).
TEST_F(EncoderProtocol, AStopThatOutlastsTheGraceKeepsTheFile)
{
    struct Case {
        const char* ext;
        std::vector<std::string> options;
    };
    const Case cases[] = {
        {"avi", AviOptions("160x120")},
        {"mpg",
         {"-y", "-f", "mpeg", "-vcodec", "mpeg2video", "-s", "160x120", "-b", "800000", "-r", "25", "-acodec", "mp2",
          "-ar", "44100", "-ab", "192000", "-ac", "2"}},
    };
    TempDir folder;
    std::vector<std::unique_ptr<FrontProcess>> fronts;
    // Both at once: each waits out the grace.
    for (const Case& c : cases) {
        std::vector<std::string> args = {"-i", LongScript()};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(folder.file(std::string("kept.") + c.ext));
        fronts.push_back(
            std::make_unique<FrontProcess>(FrontProgram(), args, std::vector<std::string>{Env("deaf-ffmpeg")}));
    }
    for (auto& front : fronts) {
        ASSERT_TRUE(front->ReadLine(10s));  // the temporary file's name
        ASSERT_TRUE(front->ReadLine(20s));
    }
    std::this_thread::sleep_for(1s);
    const auto stopped = std::chrono::steady_clock::now();
    for (auto& front : fronts)
        front->Send('q');
    for (size_t i = 0; i < fronts.size(); ++i) {
        const std::string out = folder.file(std::string("kept.") + cases[i].ext);
        SCOPED_TRACE(out);
        EXPECT_EQ(fronts[i]->Wait(60s), 0);
        EXPECT_GE(std::chrono::steady_clock::now() - stopped, 10s) << "ffmpeg heard the quit key";
        ASSERT_FALSE(fronts[i]->Lines().empty());
        EXPECT_EQ(fronts[i]->Lines().back(), "Published: " + out);
        const MediaFacts facts = Probe(out);
        EXPECT_GT(facts.video_frames, 25);
        EXPECT_LT(facts.duration, 29.0);
    }
    EXPECT_EQ(FolderNames(folder.path()), (std::vector<std::string>{"kept.avi", "kept.mpg"}));
}

TEST_F(EncoderProtocol, QuitWhilePausedStopsAndKeepsAPlayableFile)
{
    const std::string out = work_.file("paused.mkv");
    FrontProcess front(FrontProgram(), ApartArgs(out), {Env("slow-ffmpeg")});
    ASSERT_TRUE(front.ReadLine(10s));
    ASSERT_TRUE(front.ReadLine(10s));
    front.Send('p');
    std::this_thread::sleep_for(200ms);
    front.Send('q');
    EXPECT_EQ(front.Wait(20s), 0);
    const MediaFacts facts = Probe(out);
    EXPECT_TRUE(facts.readable);
    EXPECT_LT(facts.duration, 9.0);
    EXPECT_EQ(front.Lines().back(), "Published: " + out);
}

// A run that read all its input cleanly says so after the result's name. A file whose data end early
// with read errors still gives what it holds, but never that line; nor does a run stopped with 'q'
// (the tests above). What ffmpeg says of a source while opening it is no read error.
TEST_F(EncoderProtocol, OnlyACleanReadOfTheWholeInputIsReportedComplete)
{
    struct Case {
        const char* source;
        const char* crop;
        bool complete;
    };
    // A DV frame that ffmpeg grumbles about while opening it (its header and timecode), and reads cleanly.
    ASSERT_TRUE(MakeOldBackupDvFrame(work_.file("backup.dv")));
    const Case cases[] = {{"ten.mp4", "Crop(0, 0, 320, 240)", true},
                          {"cut.mp4", "Crop(0, 0, 320, 240)", false},
                          {"backup.dv", "Crop(0, 0, 720, 576)", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        const std::string source = c.source == std::string("backup.dv") ? work_.file(c.source) : files_->file(c.source);
        const std::string script = work_.write(std::string(c.source) + ".tas",
                                               ScriptBytes(
                                                   {"DirectShowSource(\"" + source + "\")", "Trim(0,0)", c.crop}));
        const std::string out = work_.file(std::string(c.source) + ".avi");
        const RunResult run = RunFront(script, AviOptions("320x240"), out);
        ASSERT_EQ(run.status, 0);
        ASSERT_GE(run.lines.size(), 2u);
        EXPECT_TRUE(Probe(out).readable);
        const std::string published = "Published: " + out;
        EXPECT_EQ(run.lines.back(), c.complete ? kCompleteLine : published);
        EXPECT_EQ(run.lines[run.lines.size() - (c.complete ? 2 : 1)], published);
    }
}

// An input that ends without 'q': the program that started the run is gone. Nothing is left, neither
// under the output's name nor beside it, running or paused, and ffmpeg ends with the run.
TEST_F(EncoderProtocol, EndOfInputWithoutQuitLeavesNothing)
{
    for (const bool pause_first : {false, true}) {
        SCOPED_TRACE(pause_first ? "paused" : "running");
        TempDir folder;
        const std::string out = folder.file("closed.avi");
        FrontProcess front(FrontProgram(), Args(out), {Env("slow-ffmpeg")});
        const auto writing = front.ReadLine(10s);
        ASSERT_TRUE(writing);
        const auto part = AfterPrefix(*writing, "Writing: ");
        ASSERT_TRUE(part) << *writing;
        ASSERT_TRUE(front.ReadLine(10s));
        EXPECT_EQ(FolderNames(folder.path()),
                  std::vector<std::string>{std::filesystem::path(*part).filename().string()});
        const pid_t encoder = front.Child();
        ASSERT_GT(encoder, 0);
        if (pause_first) {
            front.Send('p');
            std::this_thread::sleep_for(200ms);
        }
        front.CloseInput();
        EXPECT_EQ(front.Wait(20s), 1);
        EXPECT_EQ(FolderNames(folder.path()), std::vector<std::string>{});
        EXPECT_NE(ProcessState(encoder), 'T');
    }
}

// A file that takes the output's name while the run goes on is never replaced: the result takes the
// next free name, and meanwhile ffmpeg's bytes go to the temporary file.
TEST_F(EncoderProtocol, AFileAppearingUnderTheOutputNameIsKept)
{
    const std::string out = work_.file("out.avi");
    FrontProcess front(FrontProgram(), Args(out), {Env("slow-ffmpeg")});
    const auto writing = front.ReadLine(10s);
    ASSERT_TRUE(writing);
    const auto part = AfterPrefix(*writing, "Writing: ");
    ASSERT_TRUE(part) << *writing;
    EXPECT_EQ(std::filesystem::path(*part).parent_path(), std::filesystem::path(work_.path()));
    EXPECT_EQ(std::filesystem::path(*part).extension(), ".avi");
    EXPECT_EQ(std::filesystem::path(*part).filename().string().front(), '.');
    // The progress is the picture encoder's; the muxer begins the file once it has read the start of both
    // streams (at the clip's pace here).
    for (int i = 0; i < 10 || (i < 40 && std::filesystem::file_size(*part) == 0); ++i)
        ASSERT_TRUE(front.ReadLine(10s));
    EXPECT_GT(std::filesystem::file_size(*part), 0u);
    EXPECT_FALSE(std::filesystem::exists(out));

    work_.write("out.avi", "a download that finished meanwhile");
    work_.write("out(1).avi", "and another one");
    front.Send('q');
    ASSERT_EQ(front.Wait(20s), 0);
    EXPECT_EQ(front.Lines().back(), "Published: " + work_.file("out(2).avi"));
    EXPECT_EQ(ReadWholeFile(out), "a download that finished meanwhile");
    EXPECT_EQ(ReadWholeFile(work_.file("out(1).avi")), "and another one");
    EXPECT_EQ(Probe(work_.file("out(2).avi")).video_codec, "mpeg4");
    EXPECT_FALSE(std::filesystem::exists(*part));
}

TEST_F(EncoderProtocol, FailedRunRemovesOnlyTheOutputItCreated)
{
    const std::string out = work_.file("out.avi");
    RunResult run = RunFront(Script(), AviOptions(), out, {Env("failing-ffmpeg")});
    EXPECT_EQ(run.status, 1);
    ASSERT_EQ(run.lines.size(), 2u);
    EXPECT_TRUE(AfterPrefix(run.lines[0], "Writing: ")) << run.lines[0];
    EXPECT_EQ(run.lines[1], "Error: encoding failed: boom at time =3.00 in stream");
    EXPECT_EQ(FolderNames(work_.path()), std::vector<std::string>{});

    work_.write("out.avi", "an earlier file");
    run = RunFront(Script(), AviOptions(), out, {Env("failing-ffmpeg")});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(ReadWholeFile(out), "an earlier file");
    EXPECT_EQ(FolderNames(work_.path()), std::vector<std::string>{"out.avi"});

    run = RunFront(Script(), AviOptions(), work_.file("none.avi"), {"QVC_FFMPEG=" + work_.file("no-such-ffmpeg")});
    EXPECT_EQ(run.status, 1);
    ASSERT_EQ(run.lines.size(), 1u);
    EXPECT_EQ(run.lines[0].rfind("Error: cannot run \"" + work_.file("no-such-ffmpeg") + "\"", 0), 0u) << run.lines[0];
    EXPECT_EQ(FolderNames(work_.path()), std::vector<std::string>{"out.avi"});
}

}  // namespace
