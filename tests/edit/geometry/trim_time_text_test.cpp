// The trim page's "h:m:s" time text: what parses, what fails, and the text written back.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "edit/geometry/trim_time_text.h"

namespace {

struct ParseCase {
    const char* text;
    std::optional<int64_t> ms;
};

TEST(ParseTimeHms, ReadsThreeDigitFieldsAndRejectsEveryOtherForm)
{
    const ParseCase cases[] = {
        {"0:0:0", 0},
        {"1:2:3", 3'723'000},
        {"00:01:30", 90'000},
        {"1::2:3", 3'723'000},
        {":1:2:3", 3'723'000},
        {"1:2:3:", 3'723'000},
        {"1:2:3:4", 3'723'000},
        {"1:2:3:x", 3'723'000},
        {"0:60:60", 3'660'000},
        {"0000000000000000000000001:0:0", 3'600'000},
        // Past the 32-bit range the old arithmetic wrapped at.
        {"596:31:23", 2'147'483'000},
        {"596:31:24", 2'147'484'000},
        {"100000:0:0", 360'000'000'000},
        {"2562047788015:12:55", 9'223'372'036'854'775'000},
        // Too few fields.
        {"", std::nullopt},
        {":::", std::nullopt},
        {"1:30", std::nullopt},
        {"90", std::nullopt},
        // Anything but digits inside the first three fields.
        {"abc", std::nullopt},
        {"-1:0:0", std::nullopt},
        {"+1:0:0", std::nullopt},
        {" 1:0:0", std::nullopt},
        {"1:0:0 ", std::nullopt},
        {"1: 2:3", std::nullopt},
        {"1:x:3", std::nullopt},
        {"1.5:0:0", std::nullopt},
        {"1:2:3x", std::nullopt},
        // Minutes and seconds past 60.
        {"0:61:0", std::nullopt},
        {"0:0:61", std::nullopt},
        // Overflow: a field past 64 bits, or a sum past 64-bit milliseconds.
        {"99999999999999999999:0:0", std::nullopt},
        {"0:99999999999999999999:0", std::nullopt},
        {"2562047788015:12:56", std::nullopt},
        {"2562047788016:0:0", std::nullopt},
        {"9223372036854775807:0:0", std::nullopt},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseTimeHms(c.text), c.ms);
    }
}

struct FormatCase {
    int64_t ms;
    const char* text;
};

TEST(FormatTimeHms, WritesWholeSecondsWithoutLeadingZeros)
{
    const FormatCase cases[] = {
        {0, "0:0:0"},
        {999, "0:0:0"},
        {59'999, "0:0:59"},
        {3'723'000, "1:2:3"},
        {3'723'999, "1:2:3"},
        {360'000'000, "100:0:0"},
        {2'147'484'000, "596:31:24"},
        {std::numeric_limits<int64_t>::max(), "2562047788015:12:55"},
        // A negative length (end before start) keeps the sign in each field.
        {-1'500, "0:0:-1"},
        {-3'723'000, "-1:-2:-3"},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.ms);
        EXPECT_EQ(FormatTimeHms(c.ms), c.text);
    }
}

TEST(FormatTimeHms, ItsTextParsesBackToTheWholeSeconds)
{
    for (int64_t ms : {int64_t{0}, int64_t{61'500}, int64_t{3'723'000}, int64_t{2'147'484'999},
                       std::numeric_limits<int64_t>::max()}) {
        SCOPED_TRACE(ms);
        EXPECT_EQ(ParseTimeHms(FormatTimeHms(ms)), ms / 1000 * 1000);
    }
}

}  // namespace
