/*
 * Checks how a ConversionProfile becomes encoder arguments, and how two console helpers read and
 * write numbers. MakeCodecOptions gives the option list, MakeEncoderCommand puts the encoder
 * program, "-i" and the script before it and the output path after it, and CommandLineText joins
 * it all into quoted log text. The fixture points the program folder at a temporary directory, so
 * the encoder and preset paths checked below begin with that directory. ParseStatusTime reads the
 * "time=" value from a status line, and FormatFixed writes numbers with a point whatever the
 * user's locale.
 */
#include <gtest/gtest.h>

#include "common/app_path.h"
#include "common/encoder_console.h"
#include "common/number_text.h"
#include "engine/encoder_command.h"
#include "tests/engine/comma_locale.h"
#include "tests/support/temp_dir.h"

namespace {

// Joins with single spaces and no leading or trailing one, so {"-y", "-f"} gives "-y -f" and an
// empty list gives "".
std::string Join(const std::vector<std::string>& args)
{
    std::string text;
    for (const auto& a : args)
        text += (text.empty() ? "" : " ") + a;
    return text;
}

// The base profile that every case copies before changing fields; its 4:3 aspect comes from the
// numerator and denominator.
ConversionProfile AviProfile()
{
    ConversionProfile p;
    p.format = "avi";
    p.vcodec = "mpeg4";
    p.vresolution = "640x480";
    p.vbitrate = "1000000";
    p.vframerate = "25";
    p.aspect_num = 4;
    p.aspect_den = 3;
    p.acodec = "libmp3lame";
    p.asamplerate = 44100;
    p.abitrate = 128000;
    p.achannel = 2;
    return p;
}

class EncoderCommandTest : public ::testing::Test {
protected:
    // The member dir is built before this body runs, so its path is ready here; the destructor
    // resets the override to "" so later tests do not resolve paths into a deleted folder.
    EncoderCommandTest() { SetAppPathOverride(dir.path()); }
    ~EncoderCommandTest() override { SetAppPathOverride(""); }
    TempDir dir;
};

TEST_F(EncoderCommandTest, CodecOptions)
{
    struct Case {
        const char* name;
        ConversionProfile profile;
        std::string options;
    };
    std::vector<Case> cases;
    cases.push_back({"video and audio", AviProfile(),
                     "-y -f avi -vcodec mpeg4 -s 640x480 -b 1000000 -r 25 -aspect 4:3 "
                     "-acodec libmp3lame -ar 44100 -ab 128000 -ac 2"});
    {
        auto p = AviProfile();
        // A 0:0 aspect is unknown and comes out as 16:9.
        p.aspect_num = 0;
        p.aspect_den = 0;
        cases.push_back({"unknown aspect", p,
                         "-y -f avi -vcodec mpeg4 -s 640x480 -b 1000000 -r 25 -aspect 16:9 "
                         "-acodec libmp3lame -ar 44100 -ab 128000 -ac 2"});
        // 0:1 gives 16:9 as well, so a zero numerator alone is enough for the fallback.
        p.aspect_den = 1;
        cases.push_back({"aspect 0:1", p,
                         "-y -f avi -vcodec mpeg4 -s 640x480 -b 1000000 -r 25 -aspect 16:9 "
                         "-acodec libmp3lame -ar 44100 -ab 128000 -ac 2"});
    }
    {
        auto p = AviProfile();
        // The 4:3 numbers are still set, yet the text "16:9" is what gets written. Turning audio
        // off replaces every audio option with a single "-an".
        p.aspect = "16:9";
        p.pix_fmt = "yuv420p";
        p.audio_enabled = false;
        cases.push_back({"aspect text, pixel format, audio off", p,
                         "-y -f avi -vcodec mpeg4 -s 640x480 -b 1000000 -r 25 -aspect 16:9 -pix_fmt yuv420p -an"});
    }
    {
        auto p = AviProfile();
        // Without a video codec the list begins with "-vn", and "-y", "-f" and all video options
        // are dropped.
        p.vcodec.clear();
        cases.push_back({"audio only", p, "-vn -acodec libmp3lame -ar 44100 -ab 128000 -ac 2"});
        p.acodec.clear();
        cases.push_back({"neither", p, "-vn -an"});
    }
    {
        auto p = AviProfile();
        // libx264 adds a "-vpre" preset path under the program folder, placed before "-aspect".
        p.vcodec = "libx264";
        p.format = "mp4";
        cases.push_back({"x264 preset", p,
                         "-y -f mp4 -vcodec libx264 -s 640x480 -b 1000000 -r 25 -vpre " + dir.path() +
                             "/ffpresets/libx264-ultrafast.ffpreset -aspect 4:3 "
                             "-acodec libmp3lame -ar 44100 -ab 128000 -ac 2"});
    }
    {
        // Empty values from a probe that found nothing are left out, not written as "-b  -r".
        auto p = AviProfile();
        p.format.clear();
        p.vresolution.clear();
        p.vbitrate.clear();
        p.vframerate.clear();
        // Zero audio numbers are left out like empty strings. "-y", the codecs and the aspect
        // stay.
        p.abitrate = 0;
        p.asamplerate = 0;
        p.achannel = 0;
        cases.push_back({"empty values", p, "-y -vcodec mpeg4 -aspect 4:3 -acodec libmp3lame"});
    }
    for (const auto& c : cases)
        EXPECT_EQ(Join(MakeCodecOptions(c.profile)), c.options) << c.name;
}

TEST_F(EncoderCommandTest, WholeCommandAndItsLogText)
{
    const std::string script = dir.path() + "/{GUID}.tas";
    const auto argv = MakeEncoderCommand(script, AviProfile(), "/out/my clip.avi");
    // Guards the indexing of argv[2] and back() below.
    ASSERT_GE(argv.size(), 4u);
    EXPECT_EQ(argv[0], dir.path() + "/ffmpeg");
    EXPECT_EQ(argv[1], "-i");
    EXPECT_EQ(argv[2], script);
    // The path with a space stays one argument; quoting only happens in the log text.
    EXPECT_EQ(argv.back(), "/out/my clip.avi");
    // The script and output paths are quoted in the text, but the encoder program path is not.
    EXPECT_EQ(CommandLineText(argv), dir.path() + "/ffmpeg -i \"" + script +
                                         "\" -y -f avi -vcodec mpeg4 -s 640x480 -b 1000000 -r 25 -aspect 4:3 "
                                         "-acodec libmp3lame -ar 44100 -ab 128000 -ac 2 \"/out/my clip.avi\"");
    auto x264 = AviProfile();
    x264.vcodec = "libx264";
    const std::string text = CommandLineText(MakeEncoderCommand("in", x264, "out"));
    EXPECT_NE(text.find("-vpre \"" + dir.path() + "/ffpresets/libx264-ultrafast.ffpreset\" -aspect"), std::string::npos)
        << text;
}

TEST(EncoderConsole, StatusTime)
{
    // nullopt only when there is no "time=" key, which is matched case-sensitively. A present key
    // with an unreadable value (N/A, empty, inf) gives 0.0. Signs and exponents are accepted, and
    // the first key wins.
    const std::pair<const char*, std::optional<double>> cases[] = {
        {"frame=  10 fps=0.0 q=2.0 size=  12kB time=12.5 bitrate=  1.0kbits/s", 12.5},
        {"time=3", 3.0},
        {"time=-0.04 x", -0.04},
        {"time=1.5e1", 15.0},
        {"time=+2.5", 2.5},
        {"time=N/A bitrate=N/A", 0.0},
        {"time=", 0.0},
        {"time=inf", 0.0},
        {"time=1.5 time=9", 1.5},
        {"frame=10 fps=25", std::nullopt},
        {"TIME=5", std::nullopt},
    };
    for (const auto& [line, expected] : cases)
        EXPECT_EQ(ParseStatusTime(line), expected) << line;
}

TEST(EncoderConsole, NumbersIgnoreTheUserLocale)
{
    // Skipped rather than failed where the system cannot make a comma-decimal locale.
    CommaDecimalLocale comma;
    if (!comma.active())
        GTEST_SKIP() << "no comma-decimal locale could be made";
    EXPECT_EQ(ParseStatusTime("time=12.5"), 12.5);
    // The third argument is a minimum width: -1.50 is padded to 6, while 29.97 (5 characters) is
    // not cut to 4.
    EXPECT_EQ(FormatFixed(-1.5, 2, 6), " -1.50");
    EXPECT_EQ(FormatFixed(0.5, 1, 1), "0.5");
    EXPECT_EQ(FormatFixed(29.97002997, 2, 4), "29.97");
}

}  // namespace
