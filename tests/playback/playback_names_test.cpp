// Snapshot names and the volume scale.

#include <gtest/gtest.h>

#include <ctime>

#include "playback/mpv_volume.h"
#include "playback/snapshot_name.h"
#include "tests/support/temp_dir.h"

namespace {

// Takes a month from 1 to 12 and a full year, as std::tm wants months from 0 and years since 1900:
// At(2024, 1, 11, ...) gives tm_mon 0 and tm_year 124.
std::tm At(int year, int month, int day, int hour, int minute, int second)
{
    std::tm when{};
    when.tm_year = year - 1900;
    when.tm_mon = month - 1;
    when.tm_mday = day;
    when.tm_hour = hour;
    when.tm_min = minute;
    when.tm_sec = second;
    return when;
}

TEST(SnapshotName, DigitsRunTogetherWithoutLeadingZeros)
{
    // Fields are not padded, so 11 January and 1 November both read 2024111, followed here by 0, 0
    // and 0.
    EXPECT_EQ(SnapshotBaseName("/s/", At(2024, 1, 11, 0, 0, 0)), "/s/2024111000.png");
    EXPECT_EQ(SnapshotBaseName("/s/", At(2024, 11, 1, 0, 0, 0)), "/s/2024111000.png");
    EXPECT_EQ(SnapshotBaseName("/s/", At(2009, 12, 31, 23, 59, 58)), "/s/20091231235958.png");
}

TEST(SnapshotName, ATakenNameGetsTheNextFreeNumber)
{
    TempDir dir;
    const std::string folder = dir.path() + "/";
    // 11 January and 1 November give the same digits: the second is numbered, not replaced.
    const std::string january = MakeSnapshotFileName(folder, At(2024, 1, 11, 8, 0, 0));
    EXPECT_EQ(january, folder + "2024111800.png");
    // Once that file exists, the same digits must get a number.
    dir.write("2024111800.png", "january");
    EXPECT_EQ(MakeSnapshotFileName(folder, At(2024, 11, 1, 8, 0, 0)), folder + "2024111800(1).png");
    dir.write("2024111800(1).png", "november");
    EXPECT_EQ(MakeSnapshotFileName(folder, At(2024, 11, 1, 8, 0, 0)), folder + "2024111800(2).png");
    // A gap is filled first.
    dir.write("2024111800(3).png", "");
    // With (1) and (3) taken, the lowest free number, 2, is chosen.
    EXPECT_EQ(FirstFreeSnapshotPath(january), folder + "2024111800(2).png");
    EXPECT_EQ(ReadWholeFile(january), "january");
}

TEST(MpvVolume, HundredthsOfADecibelAsMpvPercent)
{
    const struct {
        int32_t hundredths;
        double percent;
    } cases[] = {
        {0, 100.0},    {500, 100.0},    {-600, 79.4328}, {-2000, 46.4159},
        {-6000, 10.0}, {-9999, 2.1549}, {-10000, 0.0},   {-20000, 0.0},
    };
    // The expected values follow 100 × 10^(hundredths / 6000): -600 gives 10^-0.1 × 100 ≈ 79.43.
    // Positive values stay at 100, and -10000 or below gives 0.
    for (const auto& c : cases)
        EXPECT_NEAR(MpvVolumeFromHundredthsOfDb(c.hundredths), c.percent, 1e-3) << c.hundredths;
}

}  // namespace
