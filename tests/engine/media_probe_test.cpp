#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>

#include "media_fixtures.h"
#include "media_probe.h"

namespace {

TEST(MediaProbe, FrameRateText)
{
    struct Case {
        int num, den;
        const char* text;
    };
    const Case cases[] = {
        {25, 1, "25"},       {50, 1, "50"},       {60, 1, "30"},          {51, 1, "25"},
        {24000, 1001, "23.98"}, {30000, 1001, "29.97"}, {60000, 1001, "29.97"}, {50, 2, "25"},
        {25, 0, ""},         {0, 0, ""},          {0, 1, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FrameRateText(c.num, c.den), c.text) << c.num << "/" << c.den;
}

TEST(MediaProbe, VideoWithAudio)
{
    TempDir dir;
    const std::string clip = MakeMediaFixture(dir, "clip.avi", kClipWithAudio);
    ASSERT_FALSE(clip.empty());
    ConversionProfile p;
    int64_t duration = 0;
    ASSERT_TRUE(ProbeMediaFile(clip, duration, p));
    EXPECT_NEAR(duration, 2000, 100);
    EXPECT_EQ(p.format, "avi");
    EXPECT_EQ(p.vcodec, "mpeg4");
    EXPECT_EQ(p.vresolution, "320x240");
    EXPECT_EQ(p.vframerate, "25.000");
    EXPECT_GT(std::stoi(p.vbitrate), 100000);
    EXPECT_EQ(p.aspect_num, 4);
    EXPECT_EQ(p.aspect_den, 3);
    EXPECT_EQ(p.acodec, "mp2");
    EXPECT_EQ(p.abitrate, 128000);
    EXPECT_EQ(p.asamplerate, 44100);
    // Neither probed nor touched.
    EXPECT_EQ(p.achannel, 1);
    EXPECT_EQ(p.ext, "");
    EXPECT_TRUE(p.audio_enabled);
}

TEST(MediaProbe, AudioOnly)
{
    TempDir dir;
    const std::string tone = MakeMediaFixture(dir, "tone.wav", kToneOnly);
    ASSERT_FALSE(tone.empty());
    ConversionProfile p;
    int64_t duration = 0;
    ASSERT_TRUE(ProbeMediaFile(tone, duration, p));
    EXPECT_NEAR(duration, 1000, 50);
    EXPECT_EQ(p.format, "wav");
    EXPECT_EQ(p.vcodec, "");
    EXPECT_EQ(p.vresolution, "");
    EXPECT_EQ(p.vbitrate, "");
    EXPECT_EQ(p.vframerate, "");
    EXPECT_EQ(p.aspect_num, 0);
    EXPECT_EQ(p.aspect_den, 0);
    EXPECT_EQ(p.acodec, "pcm_s16le");
    EXPECT_EQ(p.abitrate, 705600);
    EXPECT_EQ(p.asamplerate, 44100);
}

TEST(MediaProbe, NonSquarePixelsGiveTheDisplayAspect)
{
    TempDir dir;
    const std::string clip = MakeMediaFixture(dir, "pal.avi", kNonSquarePixels);
    ASSERT_FALSE(clip.empty());
    ConversionProfile p;
    int64_t duration = 0;
    ASSERT_TRUE(ProbeMediaFile(clip, duration, p));
    EXPECT_EQ(p.vresolution, "720x576");
    EXPECT_EQ(p.aspect_num, 4);
    EXPECT_EQ(p.aspect_den, 3);
}

TEST(MediaProbe, OnlyTheFirstVideoStreamIsDescribed)
{
    TempDir dir;
    const std::string clip = MakeMediaFixture(dir, "two.mkv", kTwoVideoStreams);
    ASSERT_FALSE(clip.empty());
    ConversionProfile p;
    int64_t duration = 0;
    ASSERT_TRUE(ProbeMediaFile(clip, duration, p));
    EXPECT_EQ(p.format, "matroska,webm");
    EXPECT_EQ(p.vresolution, "320x240");
    EXPECT_EQ(p.vframerate, "25.000");
}

TEST(MediaProbe, NonAsciiNameWhateverTheProcessLocale)
{
    // The process runs under the "C" locale, as a program started without LANG does.
    std::setlocale(LC_ALL, "C");
    TempDir dir;
    const std::string clip = MakeMediaFixture(dir, "clip.avi", kClipWithAudio);
    ASSERT_FALSE(clip.empty());
    const std::string renamed = dir.file("клип ü – 1.avi");
    std::filesystem::rename(clip, renamed);
    ConversionProfile p;
    int64_t duration = 0;
    EXPECT_TRUE(ProbeMediaFile(renamed, duration, p));
    EXPECT_EQ(p.vcodec, "mpeg4");
    EXPECT_EQ(p.vframerate, "25.000");  // from MediaInfoLib, which had to open the file as well
    EXPECT_NEAR(duration, 2000, 100);
}

TEST(MediaProbe, UnreadableFilesLeaveTheProfileUntouched)
{
    TempDir dir;
    std::string junk(4096, '\0');
    for (size_t i = 0; i < junk.size(); ++i)
        junk[i] = static_cast<char>((i * 7919 + 13) % 251);
    const std::string paths[] = {dir.write("junk.avi", junk), dir.write("empty.mp4", ""), dir.file("missing.avi"),
                                 dir.path()};
    for (const auto& path : paths) {
        ConversionProfile p;
        p.vcodec = "keep";
        int64_t duration = 0;
        EXPECT_FALSE(ProbeMediaFile(path, duration, p)) << path;
        EXPECT_EQ(p.vcodec, "keep") << path;
        EXPECT_EQ(p.format, "") << path;
        EXPECT_EQ(duration, 0) << path;
    }
}

}  // namespace
