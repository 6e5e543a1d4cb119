/*
 * Table tests for the profile helpers: parsing a WxH video size with its exact error messages,
 * making frame sizes even, which sizes each encoder accepts, the ASCII digit check, and profile
 * defaults with deep copying and assignment.
 */
#include <gtest/gtest.h>

#include "engine/conversion_profile.h"

namespace {

// Each tail follows "video size parameter:[" and the input text to make the full expected message.
const char* kNotSupport = "] not support,\nplease reset these parameter.";
const char* kBetween = "] should between (0x0 - 2000x2000),\nplease reset these parameter.";

struct SizeCase {
    std::string text;
    bool ok;
    uint32_t width, height;    // expected outputs when converted
    const char* message_tail;  // nullptr when accepted
};

TEST(ParseVideoSize, Table)
{
    // A size out of range is still written to the outputs before it is refused, and an overflowing
    // width is stored as 2147483647; text of the wrong form leaves both outputs at 7.
    const SizeCase cases[] = {
        {"640x480", true, 640, 480, nullptr},
        {"1999x1999", true, 1999, 1999, nullptr},
        {"x480", true, 0, 480, nullptr},
        {"640x", true, 640, 0, nullptr},
        {"x", true, 0, 0, nullptr},
        {"2000x480", false, 2000, 480, kBetween},
        {"640x2000", false, 640, 2000, kBetween},
        {"99999999999x1", false, 2147483647, 1, kBetween},
        {"640X480", false, 7, 7, kNotSupport},
        {"640*480", false, 7, 7, kNotSupport},
        {"", false, 7, 7, kNotSupport},
        {"640", false, 7, 7, kNotSupport},
        {"640x480x2", false, 7, 7, kNotSupport},
        {" 640x480", false, 7, 7, kNotSupport},
        {"+640x480", false, 7, 7, kNotSupport},
    };
    for (const auto& c : cases) {
        // Outputs and message start at marker values, so each case shows whether the parser wrote
        // them.
        uint32_t w = 7, h = 7;
        std::string message = "untouched";
        EXPECT_EQ(ParseVideoSize(c.text, w, h, message), c.ok) << c.text;
        EXPECT_EQ(w, c.width) << c.text;
        EXPECT_EQ(h, c.height) << c.text;
        if (c.message_tail)
            EXPECT_EQ(message, "video size parameter:[" + c.text + c.message_tail) << c.text;
        else
            EXPECT_EQ(message, "untouched") << c.text;
    }
}

TEST(FrameSizes, EvenSizesAndWhatEachEncoderTakes)
{
    // An odd side rounds down (641 to 640) but 1 goes up to 2; text that is not digits, x, digits
    // comes back as given.
    const std::pair<const char*, const char*> evens[] = {{"641x481", "640x480"}, {"1x1", "2x2"},
                                                         {"640x480", "640x480"}, {"", ""},
                                                         {"wide", "wide"},       {"ax2", "ax2"}};
    for (const auto& [size, even] : evens)
        EXPECT_EQ(EvenFrameSize(size), even) << size;

    // By these cases libx264 needs both sides even, wmv2 refuses an odd width but takes an odd
    // height, libx265 refuses 14x16 yet takes 16x16, and mpeg4 takes odd sides but not a zero one.
    const struct {
        const char* vcodec;
        uint32_t width, height;
        bool taken;
    } cases[] = {
        {"libx264", 640, 480, true}, {"libx264", 641, 480, false}, {"libx264", 640, 481, false},
        {"libx264", 2, 2, true},     {"libx265", 14, 16, false},   {"libx265", 16, 16, true},
        {"wmv2", 641, 480, false},   {"wmv2", 640, 481, true},     {"mpeg4", 641, 481, true},
        {"libvpx", 1, 1, true},      {"mpeg4", 0, 480, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EncoderTakesFrameSize(c.vcodec, c.width, c.height), c.taken)
            << c.vcodec << " " << c.width << "x" << c.height;
}

TEST(IsAllDigits, Table)
{
    // An empty string counts as all digits.
    EXPECT_TRUE(IsAllDigits(""));
    EXPECT_TRUE(IsAllDigits("0123456789"));
    EXPECT_FALSE(IsAllDigits("12a"));
    EXPECT_FALSE(IsAllDigits("-1"));
    EXPECT_FALSE(IsAllDigits(" 1"));
    EXPECT_FALSE(IsAllDigits("\xd9\xa3"));  // a non-ASCII digit does not count
}

TEST(ConversionProfile, DefaultsAndDeepCopy)
{
    ConversionProfile p;
    EXPECT_EQ(p.achannel, 1);
    EXPECT_TRUE(p.audio_enabled);
    EXPECT_EQ(p.aspect_num, 0);
    EXPECT_EQ(p.abitrate, 0);
    EXPECT_TRUE(p.format.empty() && p.audio_tracks.empty() && p.subtitle_tracks.empty());

    // Changing the copy's label must not reach the original, so copying duplicates the track list.
    p.audio_tracks = {{1, "English"}, {0, "French"}};
    ConversionProfile copy = p;
    ASSERT_EQ(copy.audio_tracks.size(), 2u);
    EXPECT_EQ(copy.audio_tracks[0].selected, 1);
    copy.audio_tracks[0].label = "changed";
    EXPECT_EQ(p.audio_tracks[0].label, "English");

    ConversionProfile target;
    target.subtitle_tracks = {{1, "old"}};
    // Assignment replaces the target's tracks outright, leaving none of its old subtitle entries.
    target = p;
    EXPECT_TRUE(target.subtitle_tracks.empty());
    EXPECT_EQ(target.audio_tracks.size(), 2u);
}

}  // namespace
