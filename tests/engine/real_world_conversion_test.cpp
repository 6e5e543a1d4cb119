// Sources shaped like the media users bring (no sample aspect, anamorphic, rotated by a phone, odd sizes,
// NTSC rates, busy pictures for the disc formats), made at test time and converted through the media-file
// task and the real encoder program to shipped formats; ffprobe checks the shape, size, length and rate.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>

#include <sys/stat.h>

#include "common/app_path.h"
#include "common/log_file.h"
#include "engine/catalogue_xml.h"
#include "engine/video_task.h"
#include "tests/encoder/media_tools.h"
#include "tests/engine/shipped_run_fixture.h"
#include "tests/engine/shown_picture.h"
#include "tests/engine/task_callback_recorder.h"
#include "tests/support/media_fixtures.h"

namespace {

using namespace std::chrono_literals;

// A whole conversion of a short clip, with room for a loaded machine and the sanitizers.
constexpr auto kRunLimit = std::chrono::milliseconds(300s);

// Options for the ffmpeg that makes each source, before its name.
std::string SourceOptions(const std::string& name)
{
    const std::string sound = " -f lavfi -i sine=frequency=440:sample_rate=44100:duration=2 ";
    // FLV stores no sample aspect at all.
    if (name == "noaspect.flv")
        return "-f lavfi -i testsrc=size=640x480:rate=25:duration=2" + sound + "-c:v flv -c:a libmp3lame";
    if (name == "anamorphic.avi")
        return "-f lavfi -i testsrc=size=720x576:rate=25:duration=2" + sound + "-vf setsar=16/15 -c:v mpeg4 -c:a mp2";
    if (name == "odd.avi")
        return "-f lavfi -i testsrc=size=321x241:rate=25:duration=2" + sound + "-c:v mpeg4 -c:a mp2";
    if (name == "ntsc.mp4")
        return "-f lavfi -i testsrc=size=320x240:rate=30000/1001:duration=2" + sound +
               "-c:v libx264 -preset ultrafast -c:a aac";
    // Noise in every frame: I-frames far larger than a disc player's buffer unless the rate is limited.
    if (name == "grain.avi")
        return "-f lavfi -i testsrc2=size=720x576:rate=25:duration=4,noise=alls=60:allf=t+u "
               "-f lavfi -i sine=frequency=440:sample_rate=48000:duration=4 -c:v mpeg4 -q:v 2 -c:a mp2";
    // A phone's portrait clip is stored lying down and stood up by its display matrix: made from this.
    if (name == "stored.mp4")
        return "-f lavfi -i testsrc=size=320x240:rate=25:duration=2" + sound +
               "-c:v libx264 -preset ultrafast -c:a aac";
    return "";
}

// Debian's ffmpeg with its warnings (the encoder program asks for errors only) added to a file beside it.
constexpr const char* kWarningFfmpeg = R"(#!/bin/sh
previous=
for arg do
    shift
    [ "$previous" = -loglevel ] && arg=warning
    set -- "$@" "$arg"
    previous=$arg
done
exec /usr/bin/ffmpeg "$@" 2>>"$(dirname "$0")/warnings.log"
)";

struct ConversionCase {
    const char* source;
    const char* format;
    int width, height;     // of the output as shown
    double format_aspect;  // the aspect the format fixes; 0: the source's as shown
    const char* rate;      // the output's r_frame_rate
};

void PrintTo(const ConversionCase& c, std::ostream* out)
{
    *out << c.format << " from " << c.source;
}

// Sources, the catalogue and the warning-keeping ffmpeg are shared by all rows; each row has its own program
// folder (the built encoder program and presets linked into it, the log file) and output folder.
class RealWorldConversion : public ::testing::TestWithParam<ConversionCase> {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_FALSE(BuiltProgramDir().empty()) << "QVC_PROGRAM_DIR is not set";
        sources_ = std::make_unique<TempDir>();
        const TempDir& s = *sources_;
        chmod(s.write("warning-ffmpeg", kWarningFfmpeg).c_str(), 0755);

        catalogue_ = LoadShippedCatalogue();
        ASSERT_NE(catalogue_, nullptr);
    }
    static void TearDownTestSuite()
    {
        sources_.reset();
        catalogue_.reset();
    }

    void SetUp() override
    {
        run_.SetUp();
        setenv("QVC_FFMPEG", sources_->file("warning-ffmpeg").c_str(), 1);
        std::filesystem::remove(WarningsPath());
    }
    void TearDown() override { run_.TearDown(); }

    // The source of that name, made when first asked for (each row runs in a process of its own).
    static std::string MakeSource(const std::string& name)
    {
        const TempDir& s = *sources_;
        if (std::filesystem::exists(s.file(name)))
            return s.file(name);
        if (name == "rotated.mp4") {
            const std::string stored = MakeSource("stored.mp4");
            if (stored.empty())
                return "";
            return MakeMediaFixture(s, name, "-i " + ShellQuote(stored) + " -c copy -metadata:s:v:0 rotate=90");
        }
        return MakeMediaFixture(s, name, SourceOptions(name));
    }

    static std::string WarningsPath() { return sources_->file("warnings.log"); }

    // A task on the source with a shipped format applied as the main window applies it.
    std::unique_ptr<IVideoTask> Prepare(const std::string& source, const std::string& format,
                                        IVideoTaskCallback* callback)
    {
        return run_.Prepare(*catalogue_, source, format, callback);
    }

    static std::unique_ptr<TempDir> sources_;
    static std::unique_ptr<FormatCatalogue> catalogue_;
    ShippedRunFolders run_;
};

std::unique_ptr<TempDir> RealWorldConversion::sources_;
std::unique_ptr<FormatCatalogue> RealWorldConversion::catalogue_;

TEST_P(RealWorldConversion, KeepsShapeSizeLengthAndRate)
{
    const ConversionCase& c = GetParam();
    const std::string source = MakeSource(c.source);
    ASSERT_FALSE(source.empty()) << c.source;
    const Picture in = ProbePicture(source);
    if (std::string(c.source) == "rotated.mp4") {
        ASSERT_EQ(in.rotation, 90);
    }
    CallbackRecorder recorder;
    auto task = Prepare(source, c.format, &recorder);
    ASSERT_TRUE(task->Start()) << ReadWholeFile(run_.log_path());
    ASSERT_TRUE(recorder.WaitFinished(kRunLimit));
    const auto events = recorder.events();
    ASSERT_EQ(events.back(), (CallbackRecorder::Event{"finished", 1})) << ReadWholeFile(run_.log_path());
    EXPECT_EQ(ReadWholeFile(run_.log_path()), "");

    const Picture out = ProbePicture(task->GetOutputPath());
    ASSERT_GT(out.width, 0) << task->GetOutputPath();
    const double aspect = c.format_aspect > 0 ? c.format_aspect : in.shown_aspect();
    EXPECT_NEAR(out.shown_aspect() / aspect, 1.0, 0.02) << out.width << "x" << out.height << " SAR " << out.sar_num
                                                        << ":" << out.sar_den << " rotation " << out.rotation;
    EXPECT_EQ(out.shown_width(), c.width);
    EXPECT_EQ(out.shown_height(), c.height);
    EXPECT_EQ(out.width % 2, 0);
    EXPECT_EQ(out.height % 2, 0);
    EXPECT_NEAR(out.duration, in.duration, in.frame_seconds() + 0.040);
    EXPECT_EQ(out.rate, c.rate);

    // What the muxer says when the video overruns the player's buffer.
    ASSERT_TRUE(std::filesystem::exists(WarningsPath()));
    const std::string warnings = ReadWholeFile(WarningsPath());
    for (const char* complaint : {"buffer underflow", "packet too large", "VBV buffer size not set"})
        EXPECT_EQ(warnings.find(complaint), std::string::npos) << warnings.substr(0, 2000);
}

std::string CaseName(const ::testing::TestParamInfo<ConversionCase>& info)
{
    std::string name = std::string(info.param.source) + "_to_" + info.param.format;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Sources, RealWorldConversion,
                         ::testing::Values(ConversionCase{"noaspect.flv", "MP4 H.264", 640, 480, 0, "25/1"},
                                           ConversionCase{"noaspect.flv", "AVI", 640, 480, 0, "25/1"},
                                           ConversionCase{"anamorphic.avi", "MP4 H.264", 720, 576, 0, "25/1"},
                                           ConversionCase{"anamorphic.avi", "AVI", 720, 576, 0, "25/1"},
                                           ConversionCase{"rotated.mp4", "MP4 H.264", 240, 320, 0, "25/1"},
                                           ConversionCase{"rotated.mp4", "AVI", 240, 320, 0, "25/1"},
                                           ConversionCase{"odd.avi", "MP4 H.264", 320, 240, 0, "25/1"},
                                           ConversionCase{"odd.avi", "AVI", 320, 240, 0, "25/1"},
                                           ConversionCase{"ntsc.mp4", "MP4 H.264", 320, 240, 0, "30000/1001"},
                                           ConversionCase{"ntsc.mp4", "AVI", 320, 240, 0, "30000/1001"},
                                           ConversionCase{"ntsc.mp4", "DVD NTSC 16:9", 720, 480, 16.0 / 9,
                                                          "30000/1001"},
                                           ConversionCase{"ntsc.mp4", "SVCD NTSC", 480, 480, 4.0 / 3, "30000/1001"},
                                           ConversionCase{"grain.avi", "DVD PAL 4:3", 720, 576, 4.0 / 3, "25/1"},
                                           ConversionCase{"grain.avi", "VCD PAL", 352, 288, 4.0 / 3, "25/1"}),
                         CaseName);

}  // namespace
