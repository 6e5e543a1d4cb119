// Crops of another shape than the source's, converted through the media-file task and the real encoder program
// with the size left "original": the output is the crop's size and shape, the picture not stretched. Sources
// with PAL and NTSC pixels and a phone's clip stood up by its display matrix are made at test time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/edit_settings.h"
#include "engine/encoder_command.h"
#include "engine/video_task.h"
#include "tests/encoder/media_tools.h"
#include "tests/engine/shipped_run_fixture.h"
#include "tests/engine/shown_picture.h"
#include "tests/engine/task_callback_recorder.h"
#include "tests/support/media_fixtures.h"

namespace {

using namespace std::chrono_literals;

constexpr auto kRunLimit = std::chrono::milliseconds(300s);

struct ShapeCase {
    const char* source;
    int left, top, right, bottom;  // the crop margins, upright
    int width, height;             // of the output frame
    double aspect;                 // of the output as shown
};

void PrintTo(const ShapeCase& c, std::ostream* out)
{
    *out << c.source << " cropped to " << c.width << "x" << c.height;
}

// Options for the ffmpeg that makes each source, before its name. Bars that move, so that a stretch shows in
// the pixels as well.
std::string SourceOptions(const std::string& name)
{
    if (name == "pal.avi")
        return "-f lavfi -i testsrc2=size=720x576:rate=25:duration=0.4 -vf setsar=16/15 -c:v mpeg4 -q:v 2";
    if (name == "ntsc.avi")
        return "-f lavfi -i testsrc2=size=720x480:rate=30000/1001:duration=0.4 -vf setsar=8/9 -c:v mpeg4 -q:v 2";
    if (name == "wide.mp4")
        return "-f lavfi -i testsrc2=size=640x360:rate=25:duration=0.4 -c:v libx264 -preset ultrafast -qp 10";
    // Odd sides, which the H.264 encoder cannot take as they are (testsrc and full chroma keep them).
    if (name == "odd84x33.mkv")
        return "-f lavfi -i testsrc=size=84x33:rate=25:duration=0.4 -pix_fmt yuv444p -c:v ffv1";
    if (name == "odd643x481.mkv")
        return "-f lavfi -i testsrc=size=643x481:rate=25:duration=0.4 -pix_fmt yuv444p -c:v ffv1";
    if (name == "odd85x33wide.mkv")
        return "-f lavfi -i testsrc=size=85x33:rate=25:duration=0.4 -vf setsar=2/1 -pix_fmt yuv444p -c:v ffv1";
    if (name == "stored.mp4")
        return "-f lavfi -i testsrc2=size=320x240:rate=25:duration=0.4 -c:v libx264 -preset ultrafast -qp 10";
    if (name == "hd720.mp4")
        return "-f lavfi -i testsrc2=size=1280x720:rate=25:duration=0.4 -c:v libx264 -preset ultrafast -qp 10";
    if (name == "hd1080.mp4")
        return "-f lavfi -i testsrc2=size=1920x1080:rate=25:duration=0.4 -c:v libx264 -preset ultrafast -qp 10";
    return "";
}

// Sources made when first asked for, the catalogue and each test's own program and output folders.
class CropConversion : public ShippedConversionSuite<> {
protected:
    // The source of that name, made when first asked for. A phone stores its portrait clip lying down and
    // stands it up by the display matrix.
    static std::string MakeSource(const std::string& name)
    {
        const TempDir& s = *sources_;
        if (std::filesystem::exists(s.file(name)))
            return s.file(name);
        if (name == "phone.mp4") {
            const std::string stored = MakeSource("stored.mp4");
            return stored.empty()
                       ? ""
                       : MakeMediaFixture(s, name, "-i " + ShellQuote(stored) + " -c copy -metadata:s:v:0 rotate=90");
        }
        return MakeMediaFixture(s, name, SourceOptions(name));
    }
};

class CropShapeConversion : public CropConversion, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(CropShapeConversion, TheOutputTakesTheCropsSizeAndShape)
{
    const ShapeCase& c = GetParam();
    const std::string source = MakeSource(c.source);
    ASSERT_FALSE(source.empty()) << c.source;
    CallbackRecorder recorder;
    auto task = Prepare(source, "MP4 H.264", &recorder);
    EditSettings* edit = task->GetEditSettings();
    ASSERT_NE(edit, nullptr);
    edit->crop_left = c.left;
    edit->crop_top = c.top;
    edit->crop_right = c.right;
    edit->crop_bottom = c.bottom;
    ASSERT_TRUE(task->Start()) << run_.Log();
    ASSERT_TRUE(recorder.WaitFinished(kRunLimit));
    ASSERT_EQ(recorder.events().back(), (CallbackRecorder::Event{"finished", 1})) << run_.Log();

    const Picture out = ProbePicture(task->GetOutputPath());
    EXPECT_EQ(out.shown_width(), c.width);
    EXPECT_EQ(out.shown_height(), c.height);
    EXPECT_NEAR(out.shown_aspect() / c.aspect, 1.0, 0.01)
        << out.width << "x" << out.height << " SAR " << out.sar_num << ":" << out.sar_den;

    // The picture is the crop of the source's, pixel for pixel (both upright as a player shows them).
    int in_width = 0, in_height = 0, out_width = 0, out_height = 0;
    const std::vector<uint8_t> in = DecodeFrame(source, 5, false, in_width, in_height);
    const std::vector<uint8_t> kept = DecodeFrame(task->GetOutputPath(), 5, false, out_width, out_height);
    // Decoded upright: the sizes ffprobe gives are the stored ones.
    const Picture shown_in = ProbePicture(source);
    in_width = shown_in.shown_width();
    in_height = shown_in.shown_height();
    ASSERT_EQ(in.size(), static_cast<size_t>(in_width) * in_height);
    ASSERT_EQ(kept.size(), static_cast<size_t>(c.width) * c.height);
    double difference = 0;
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
            difference += std::abs(kept[static_cast<size_t>(y) * c.width + x] -
                                   in[static_cast<size_t>(y + c.top) * in_width + x + c.left]);
    difference /= static_cast<double>(kept.size());
    std::printf("%s: %dx%d shown %.4f, mean absolute difference to the crop %.2f\n", c.source, out.width, out.height,
                out.shown_aspect(), difference);
    EXPECT_LT(difference, 3.0);
}

std::string CaseName(const ::testing::TestParamInfo<ShapeCase>& info)
{
    std::string name = std::string(info.param.source) + "_" + std::to_string(info.param.width) + "x" +
                       std::to_string(info.param.height);
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(
    Crops, CropShapeConversion,
    ::testing::Values(
        // The left half of a PAL 4:3 frame: 360 of its 16:15 pixels by 576, 2:3.
        ShapeCase{"pal.avi", 0, 0, 360, 0, 360, 576, 2.0 / 3},
        // A strip across it, 720 by 288 rows: 8:3.
        ShapeCase{"pal.avi", 0, 144, 0, 144, 720, 288, 8.0 / 3},
        // The left half of an NTSC 4:3 frame, 8:9 pixels: 2:3.
        ShapeCase{"ntsc.avi", 0, 0, 360, 0, 360, 480, 2.0 / 3},
        // 600x300 of 640x360 square pixels: 2:1, not 16:9.
        ShapeCase{"wide.mp4", 20, 30, 20, 30, 600, 300, 2.0},
        // A phone's portrait 240x320 cropped to its middle 160 rows: 3:2 upright, not stretched upright.
        ShapeCase{"phone.mp4", 0, 80, 0, 80, 240, 160, 1.5}),
    CaseName);

struct FitCase {
    const char* source;
    const char* format;
    const char* size;                                         // set by the user; empty: the format's own
    int left, top, right, bottom;                             // the crop margins, upright
    int width, height;                                        // of the output frame
    int picture_x, picture_y, picture_width, picture_height;  // where the picture lies in it
};

void PrintTo(const FitCase& c, std::ostream* out)
{
    *out << c.source << " to " << c.format << " " << c.size;
}

class CropFitConversion : public CropConversion, public ::testing::WithParamInterface<FitCase> {};

// Into a size the user or the format set, the crop is fitted keeping its shape, black bars around it; the
// picture is the crop scaled as the encoder scales.
TEST_P(CropFitConversion, TheCropIsFittedIntoTheSetSizeWithBars)
{
    const FitCase& c = GetParam();
    const std::string source = MakeSource(c.source);
    ASSERT_FALSE(source.empty()) << c.source;
    CallbackRecorder recorder;
    auto task = Prepare(source, c.format, &recorder);
    if (*c.size) {
        // As the settings command gives it.
        task->GetProfile().vresolution = c.size;
        task->ResolveOriginalSettings();
    }
    EditSettings* edit = task->GetEditSettings();
    ASSERT_NE(edit, nullptr);
    edit->crop_left = c.left;
    edit->crop_top = c.top;
    edit->crop_right = c.right;
    edit->crop_bottom = c.bottom;
    ASSERT_TRUE(task->Start()) << run_.Log();
    ASSERT_TRUE(recorder.WaitFinished(kRunLimit));
    ASSERT_EQ(recorder.events().back(), (CallbackRecorder::Event{"finished", 1})) << run_.Log();

    int width = 0, height = 0;
    const std::vector<uint8_t> out = DecodeFrame(task->GetOutputPath(), 5, false, width, height);
    ASSERT_EQ(width, c.width);
    ASSERT_EQ(height, c.height);
    ASSERT_EQ(out.size(), static_cast<size_t>(width) * height);
    // The crop of the same frame, scaled to the picture's place.
    const Picture in = ProbePicture(source);
    const std::string expected = Capture(
        "/usr/bin/ffmpeg -nostdin -v error -i " + ShellQuote(source) +
        " -vf 'select=eq(n\\,5),crop=" + std::to_string(in.shown_width() - c.left - c.right) + ":" +
        std::to_string(in.shown_height() - c.top - c.bottom) + ":" + std::to_string(c.left) + ":" +
        std::to_string(c.top) + ",scale=" + std::to_string(c.picture_width) + ":" + std::to_string(c.picture_height) +
        ":flags=bicubic' -frames:v 1 -f rawvideo -pix_fmt gray -");
    ASSERT_EQ(expected.size(), static_cast<size_t>(c.picture_width) * c.picture_height);
    double bars = 0, picture = 0;
    int bar_pixels = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int value = out[static_cast<size_t>(y) * width + x];
            const int px = x - c.picture_x, py = y - c.picture_y;
            if (px >= 0 && py >= 0 && px < c.picture_width && py < c.picture_height) {
                picture += std::abs(value -
                                    static_cast<uint8_t>(expected[static_cast<size_t>(py) * c.picture_width + px]));
            } else {
                bars = std::max(bars, static_cast<double>(value));
                ++bar_pixels;
            }
        }
    picture /= static_cast<double>(c.picture_width) * c.picture_height;
    std::printf("%s to %s: bars %d pixels up to %.0f, picture mean absolute difference %.2f\n", c.source, c.format,
                bar_pixels, bars, picture);
    EXPECT_EQ(bar_pixels, c.width * c.height - c.picture_width * c.picture_height);
    EXPECT_LE(bars, 20);
    EXPECT_LT(picture, 4.0);
}

INSTANTIATE_TEST_SUITE_P(
    Fits, CropFitConversion,
    ::testing::Values(
        // The left half of a PAL 4:3 frame (2:3) into 640x480 at the source's 4:3: square pixels, 320 wide.
        FitCase{"pal.avi", "MP4 H.264", "640x480", 0, 0, 360, 0, 640, 480, 160, 0, 320, 480},
        // 600x300 (2:1) of a 16:9 frame into a PAL disc's 720x576 at 4:3: 384 rows.
        FitCase{"wide.mp4", "DVD PAL 4:3", "", 20, 30, 20, 30, 720, 576, 0, 96, 720, 384},
        // The left half of an NTSC 4:3 frame (2:3) into 640x360 at the source's 4:3: pixels 3:4, 320 wide.
        FitCase{"ntsc.avi", "MP4 H.264", "640x360", 0, 0, 360, 0, 640, 360, 160, 0, 320, 360},
        // A phone's portrait clip (3:4) cropped to its middle rows (3:2) into 480x640 at 3:4: 320 rows.
        FitCase{"phone.mp4", "MP4 H.264", "480x640", 0, 80, 0, 80, 480, 640, 0, 160, 480, 320},
        // A format's size that is the source's own holds as any other: 280x720 (7:18) of a 1280x720 frame
        // into 1280x720 at 16:9, 280 wide; 420x1080 of a 1920x1080 one into 1920x1080.
        FitCase{"hd720.mp4", "MKV 720p", "", 500, 0, 500, 0, 1280, 720, 500, 0, 280, 720},
        FitCase{"hd720.mp4", "MP4 720p", "", 500, 0, 500, 0, 1280, 720, 500, 0, 280, 720},
        FitCase{"hd1080.mp4", "MP4 1080p", "", 750, 0, 750, 0, 1920, 1080, 750, 0, 420, 1080},
        // So does such a size the user set.
        FitCase{"hd720.mp4", "MP4 H.264", "1280x720", 500, 0, 500, 0, 1280, 720, 500, 0, 280, 720}),
    [](const ::testing::TestParamInfo<FitCase>& row) {
        std::string name = std::string(row.param.source) + "_" + row.param.format;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

struct OddCase {
    const char* source;  // made with SourceOptions
    int width, height;   // of the output: the source's sides made even
    double aspect;       // of the output as shown: the source's own
};

void PrintTo(const OddCase& c, std::ostream* out)
{
    *out << c.source;
}

class OddSizeConversion : public CropConversion, public ::testing::WithParamInterface<OddCase> {};

// An odd-sized source, uncropped, to the size left to the source: its sides are made even for the encoder,
// but the picture keeps the source's shape rather than taking that of the sides so cut.
TEST_P(OddSizeConversion, KeepsTheSourcesShape)
{
    const OddCase& c = GetParam();
    const std::string source = MakeSource(c.source);
    ASSERT_FALSE(source.empty()) << c.source;
    CallbackRecorder recorder;
    auto task = Prepare(source, "MKV H.264", &recorder);
    ASSERT_TRUE(task->Start()) << run_.Log();
    ASSERT_TRUE(recorder.WaitFinished(kRunLimit));
    ASSERT_EQ(recorder.events().back(), (CallbackRecorder::Event{"finished", 1})) << run_.Log();

    const Picture in = ProbePicture(source);
    const Picture out = ProbePicture(task->GetOutputPath());
    std::printf("%s: %dx%d shown %.4f from %dx%d shown %.4f\n", c.source, out.width, out.height, out.shown_aspect(),
                in.width, in.height, in.shown_aspect());
    EXPECT_NEAR(in.shown_aspect() / c.aspect, 1.0, 0.0005);
    EXPECT_EQ(out.width, c.width);
    EXPECT_EQ(out.height, c.height);
    EXPECT_NEAR(out.shown_aspect() / c.aspect, 1.0, 0.0005)
        << out.width << "x" << out.height << " SAR " << out.sar_num << ":" << out.sar_den;

    // The picture is the source's, less the sides cut, neither scaled nor framed in bars.
    int in_width = 0, in_height = 0, out_width = 0, out_height = 0;
    const std::vector<uint8_t> source_frame = DecodeFrame(source, 5, false, in_width, in_height);
    const std::vector<uint8_t> kept = DecodeFrame(task->GetOutputPath(), 5, false, out_width, out_height);
    ASSERT_EQ(source_frame.size(), static_cast<size_t>(in_width) * in_height);
    ASSERT_EQ(kept.size(), static_cast<size_t>(c.width) * c.height);
    double difference = 0;
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
            difference += std::abs(kept[static_cast<size_t>(y) * c.width + x] -
                                   source_frame[static_cast<size_t>(y) * in_width + x]);
    difference /= static_cast<double>(kept.size());
    std::printf("%s: mean absolute difference to the source %.2f\n", c.source, difference);
    EXPECT_LT(difference, 1.0);
}

INSTANTIATE_TEST_SUITE_P(OddSizes, OddSizeConversion,
                         ::testing::Values(
                             // 84x33 square pixels, 28:11: not 84x32's 21:8.
                             OddCase{"odd84x33.mkv", 84, 32, 84.0 / 33},
                             // Both sides odd, the width cut to a multiple of four: 643x481 shown as 643:481.
                             OddCase{"odd643x481.mkv", 640, 480, 643.0 / 481},
                             // Pixels twice as wide as high: 85x33 shown as 170:33.
                             OddCase{"odd85x33wide.mkv", 84, 32, 170.0 / 33}),
                         [](const ::testing::TestParamInfo<OddCase>& row) {
                             std::string name = row.param.source;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

// The task's command carries the crop's size and aspect as the encoder reads them.
TEST(CroppedOutputProfile, SizeAndAspectFollowTheCropWhereTheSizeIsLeftToTheSource)
{
    ConversionProfile source;
    source.vcodec = "mpeg4";
    source.vresolution = "720x576";
    source.aspect_num = 4;
    source.aspect_den = 3;
    EditSettings edit;
    edit.source_width = 720;
    edit.source_height = 576;
    edit.crop_right = 360;
    struct Case {
        const char* size;
        bool from_source;    // resolved from "original"
        const char* aspect;  // imposed by the format
        const char* expected_size;
        int num, den;
    };
    const Case cases[] = {
        {"720x576", true, "", "360x576", 2, 3},
        {"original", false, "", "360x576", 2, 3},
        {"", false, "", "360x576", 2, 3},
        // A size or aspect the user or the format set is kept, also the source's own size.
        {"720x576", false, "", "720x576", 4, 3},
        {"640x480", false, "", "640x480", 4, 3},
        {"720x576", true, "16:9", "720x576", 4, 3},
    };
    for (const Case& c : cases) {
        ConversionProfile output = source;
        output.vcodec = "libx264";
        output.vresolution = c.size;
        output.size_from_source = c.from_source;
        output.aspect = c.aspect;
        const ConversionProfile shaped = CroppedOutputProfile(output, source, edit);
        EXPECT_EQ(shaped.vresolution, c.expected_size) << c.size;
        EXPECT_EQ(shaped.aspect_num, c.num) << c.size;
        EXPECT_EQ(shaped.aspect_den, c.den) << c.size;
    }
}

}  // namespace
