// The settings dialog's field texts and checks: kbps and bps texts, the quality presets, the
// decimal test, every field check with its exact message, and codec names both ways.

#include <gtest/gtest.h>

#include "app/settings_fields.h"

namespace {

// Table-driven GoogleTest cases pin down the helpers from app/settings_fields.h. Each test fills
// an array of inputs and expected results, calls one helper per row, and streams that row's input
// into the failure output so a failing row can be found. The checks all follow one contract: they
// return true with an empty message, or false with the exact text the user sees. Stored values are
// compared only when a check passes. This constant is the fixed tail after "video bitrate
// parameter:[text" in every refused bit rate message.
const char* const kBitrateMessage = "] should between (0-100000),\nplease reset these parameter.";

// The expected strings show that FormatKbps prints whole thousands bare (64000 -> "64"). Any other
// value gets two decimals padded to width 6 (1500 -> "  1.50", 44100 -> " 44.10").
TEST(OptionsFields, KbpsAndBpsTexts)
{
    const struct {
        int32_t bps;
        const char* kbps;
    } formatted[] = {{64000, "64"}, {64500, " 64.50"}, {128000, "128"}, {0, "0"}, {1500, "  1.50"}, {44100, " 44.10"}};
    for (const auto& c : formatted)
        EXPECT_EQ(FormatKbps(c.bps), c.kbps) << c.bps;

    // BpsTextToKbps drops three digits from numeric text and passes "original" through. Text with
    // nothing left after the drop, such as "12", "000" or "", maps to an empty string.
    const struct {
        const char* bps;
        const char* kbps;
    } texts[] = {{"original", "original"}, {"1500000", "1500"}, {"800000", "800"}, {"12", ""}, {"", ""}, {"000", ""}};
    for (const auto& c : texts)
        EXPECT_EQ(BpsTextToKbps(c.bps), c.kbps) << c.bps;
    // KbpsTextToBps is the reverse: "1500" gains three zeros and keeps the round trip with the row
    // "1500000" -> "1500" above.
    EXPECT_EQ(KbpsTextToBps("1500"), "1500000");
    EXPECT_EQ(KbpsTextToBps("original"), "original");
}

// Unlike BpsTextToKbps, the field text keeps small values as fractions of a kbps ("500" -> "0.5",
// "12" -> "0.012"). It truncates rather than rounds ("343816" -> "343"). "000" collapses to "0",
// and non-numeric text like "fast" shows unchanged.
TEST(OptionsFields, TheBitRateFieldShowsTheValueRead)
{
    const struct {
        const char* bps;
        const char* shown;
    } cases[] = {
        {"original", "original"}, {"1500000", "1500"}, {"343816", "343"}, {"1000", "1"}, {"0", "0"}, {"000", "0"},
        {"500", "0.5"},           {"12", "0.012"},     {"fast", "fast"},  {"", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(BitrateFieldText(c.bps), c.shown) << c.bps;
}

// The rows pin each encoder's size rule. libx264 refuses odd sides (641x481, 1x1) and accepts 2x2.
// wmv2 refuses an odd width but takes an odd height. libx265 refuses 14x14 and takes 16x16. mpeg4
// and libvpx take the odd and tiny sizes listed.
TEST(OptionsFields, SizesAndSampleRatesTheEncodersTake)
{
    const struct {
        const char* size;
        const char* vcodec;
        bool ok;
    } sizes[] = {
        {"640x480", "libx264", true}, {"641x481", "libx264", false}, {"1x1", "libx264", false},
        {"2x2", "libx264", true},     {"641x480", "wmv2", false},    {"640x481", "wmv2", true},
        {"14x14", "libx265", false},  {"16x16", "libx265", true},    {"641x481", "mpeg4", true},
        {"1x1", "libvpx", true},
    };
    for (const auto& c : sizes) {
        std::string message;
        EXPECT_EQ(CheckFrameSizeForCodec(c.size, c.vcodec, message), c.ok) << c.vcodec << " " << c.size;
        // On refusal the message quotes the size text exactly as given. On success the message
        // must stay empty.
        EXPECT_EQ(message, c.ok ? std::string()
                                : "video size parameter:[" + std::string(c.size) +
                                      "] not support,\nplease reset these parameter.")
            << c.vcodec << " " << c.size;
    }

    const std::vector<int32_t> offered = {44100, 48000};
    // A rate outside the offered list is refused even when it looks valid, as 384000 and 22050 do
    // here.
    for (int32_t rate : {1, 22050, 384000}) {
        std::string message;
        EXPECT_FALSE(CheckSampleRateOffered(rate, offered, message)) << rate;
        EXPECT_EQ(message, "Error parameter at audio sample rate setting") << rate;
    }
    std::string message;
    EXPECT_TRUE(CheckSampleRateOffered(48000, offered, message));
    // Nothing offered: the range check alone decides.
    EXPECT_TRUE(CheckSampleRateOffered(96000, {}, message));
    EXPECT_EQ(message, "");
}

// The rows show how a preset picks from the rate list. Low takes the first entry after a leading
// "original", mid takes index n / 2, and high takes the last entry. For the three plain rates that
// gives indexes 0, 1 (3 / 2) and 2. With only "original", mid reaches index 1 / 2 = 0, but low has
// nothing after it and leaves the value alone.
TEST(OptionsFields, QualityPresets)
{
    const std::vector<std::string> four = {"original", "500000", "800000", "1000000"};
    const std::vector<std::string> plain = {"300000", "600000", "900000"};
    const std::vector<std::string> onlyOriginal = {"original"};
    const struct {
        int preset;
        const std::vector<std::string>* rates;
        const char* expected;
    } cases[] = {
        {IDC_PRESET_LOW, &four, "500000"},  // "original" first: the second entry
        {IDC_PRESET_MID, &four, "800000"},  // n / 2 = index 2
        {IDC_PRESET_HIGH, &four, "1000000"},
        {IDC_PRESET_LOW, &plain, "300000"},
        {IDC_PRESET_MID, &plain, "600000"},
        {IDC_PRESET_HIGH, &plain, "900000"},
        {IDC_PRESET_LOW, &onlyOriginal, "unchanged"},
        {IDC_PRESET_MID, &onlyOriginal, "original"},
        {IDC_PRESET_CUSTOMIZE, &four, "unchanged"},
        {4242, &four, "unchanged"},
    };
    for (const auto& c : cases) {
        // Seeding vbitrate with "unchanged" makes any preset that writes nothing visible in the
        // comparison.
        ConversionProfile profile;
        profile.vbitrate = "unchanged";
        ApplyQualityPreset(c.preset, *c.rates, profile);
        EXPECT_EQ(profile.vbitrate, c.expected) << c.preset << " over " << c.rates->size();
    }
    ConversionProfile profile;
    profile.vbitrate = "unchanged";
    // With an empty list, no preset has an entry to pick, so none of the three may touch the
    // profile.
    for (int preset : {IDC_PRESET_LOW, IDC_PRESET_MID, IDC_PRESET_HIGH})
        ApplyQualityPreset(preset, {}, profile);
    EXPECT_EQ(profile.vbitrate, "unchanged");
}

TEST(OptionsFields, DecimalNumbers)
{
    // The empty text, a leading dot and a trailing dot all count as decimal. A sign, a space, a
    // comma, an exponent, a second dot or a unit suffix does not.
    for (const char* yes : {"", "25", "29.97", ".5", "30."})
        EXPECT_TRUE(IsDecimalNumber(yes)) << yes;
    for (const char* no : {"1.2.3", "-5", "25fps", " 25", "2,5", "1e3"})
        EXPECT_FALSE(IsDecimalNumber(no)) << no;
}

TEST(OptionsFields, VideoChecksWithTheirMessages)
{
    // In the size and frame rate checks, "original" is checked against these source values. So
    // badSource's "wide" and "200" and zeroSource's "0x0" end up quoted in the messages.
    ConversionProfile source;
    source.vresolution = "640x480";
    source.vframerate = "25";
    ConversionProfile badSource;
    badSource.vresolution = "wide";
    badSource.vframerate = "200";
    ConversionProfile zeroSource;
    zeroSource.vresolution = "0x0";
    // A default profile stands for a source with no picture, so "original" passes for both size
    // and frame rate.
    const ConversionProfile noPicture;  // an audio file: no size, no frame rate

    struct Case {
        const char* field;
        const char* text;
        const ConversionProfile* source;
        const char* message;  // empty: passes
    };
    // Size rows: 1999x1999 passes but 2000x480 does not, so each side must stay under 2000. A zero
    // side ("0x0", "640x00") gets the range message, while a missing side gets "not support". Bit
    // rate rows accept 1 to 99999 whole numbers, including the leading zero in "01500". Frame rate
    // rows accept 5 to 120 with decimals. An empty frame rate gets the range message, but "25fps"
    // gets "not support".
    const Case cases[] = {
        {"size", "original", &source, ""},
        {"size", "320x240", &source, ""},
        {"size", "1999x1999", &source, ""},
        {"size", "2000x480", &source,
         "video size parameter:[2000x480] should between (0x0 - 2000x2000),\nplease reset these parameter."},
        {"size", "original", &badSource, "video size parameter:[wide] not support,\nplease reset these parameter."},
        // A side that is missing or 0 makes no picture.
        {"size", "1x1", &source, ""},
        {"size", "x", &source, "video size parameter:[x] not support,\nplease reset these parameter."},
        {"size", "640x", &source, "video size parameter:[640x] not support,\nplease reset these parameter."},
        {"size", "x480", &source, "video size parameter:[x480] not support,\nplease reset these parameter."},
        {"size", "0x0", &source,
         "video size parameter:[0x0] should between (0x0 - 2000x2000),\nplease reset these parameter."},
        {"size", "640x00", &source,
         "video size parameter:[640x00] should between (0x0 - 2000x2000),\nplease reset these parameter."},
        {"size", "original", &zeroSource,
         "video size parameter:[0x0] should between (0x0 - 2000x2000),\nplease reset these parameter."},
        {"size", "original", &noPicture, ""},
        {"size", "", &noPicture, "video size parameter:[] not support,\nplease reset these parameter."},
        {"bitrate", "original", &source, ""},
        {"bitrate", "99999", &source, ""},
        {"bitrate", "1", &source, ""},
        {"bitrate", "100000", &source, "refused"},
        {"bitrate", "0", &source, "refused"},
        {"bitrate", "", &source, "refused"},
        {"bitrate", "abc", &source, "refused"},
        {"bitrate", "-5", &source, "refused"},
        {"bitrate", "1500.5", &source, "refused"},
        {"bitrate", "01500", &source, ""},
        {"frame rate", "original", &source, ""},
        {"frame rate", "5", &source, ""},
        {"frame rate", "120", &source, ""},
        {"frame rate", "29.97", &source, ""},
        {"frame rate", "4", &source,
         "video framerate parameter:[4] should between (0-120),\nplease reset these parameter."},
        {"frame rate", "121", &source,
         "video framerate parameter:[121] should between (0-120),\nplease reset these parameter."},
        {"frame rate", "", &source,
         "video framerate parameter:[] should between (0-120),\nplease reset these parameter."},
        {"frame rate", "25fps", &source,
         "video framerate parameter:[25fps] not support,\nplease reset these parameter."},
        {"frame rate", "original", &noPicture, ""},
        {"frame rate", "original", &badSource,
         "video framerate parameter:[200] should between (0-120),\nplease reset these parameter."},
    };
    for (const Case& c : cases) {
        std::string message;
        const std::string field = c.field;
        bool ok = false;
        // Rows whose field is neither "size" nor "bitrate" all go to the frame rate check.
        if (field == "size")
            ok = CheckVideoSizeField(c.text, *c.source, message);
        else if (field == "bitrate")
            ok = CheckVideoBitrate(c.text, message);
        else
            ok = CheckFrameRateField(c.text, *c.source, message);
        // For bit rate rows, "refused" is only a marker meaning "expect failure". The real text is
        // rebuilt just below from the row's input.
        std::string expected = c.message;
        // A refused bit rate's message always names the text the same way.
        if (field == "bitrate" && !expected.empty())
            expected = std::string("video bitrate parameter:[") + c.text + kBitrateMessage;
        // A pass must equal an empty expected message, so every row checks both the return value
        // and the text.
        EXPECT_EQ(ok, expected.empty()) << c.field << " [" << c.text << "]";
        EXPECT_EQ(message, expected) << c.field << " [" << c.text << "]";
    }
}

// CheckAudioBitrate reads kbps text, even with a leading space, and stores bps. For example,
// "0.001" stores 1 and " 64.50" stores 64500. "1000" passes and "1000.5" does not, and anything
// under 1 bps ("0.0001") is refused. A rate above 1000 passes only when it exactly matches one the
// format offers.
TEST(OptionsFields, AudioBitRatesAboveZeroUnlessTheFormatOffersNone)
{
    const char* const refused = "Error parameter at audio bit rate setting";
    const std::vector<int32_t> aac = {64000, 128000};
    const std::vector<int32_t> pcm = {1411200};
    const std::vector<int32_t> none;
    const struct {
        const char* text;
        const std::vector<int32_t>& offered;
        int32_t value;  // stored when it passes
        const char* message;
    } cases[] = {
        {"128", aac, 128000, ""},
        {" 64.50", aac, 64500, ""},
        {"1000", aac, 1000000, ""},
        {"0.001", aac, 1, ""},
        {"1000.5", aac, 0, refused},
        {"1e300", aac, 0, refused},
        {"0", aac, 0, refused},
        {"0.0001", aac, 0, refused},
        {"none", aac, 0, refused},
        {"-5", aac, 0, refused},
        {"-1e300", aac, 0, refused},
        // The format's own rate passes above the limit; another such rate does not.
        {"1411.20", pcm, 1411200, ""},
        {"1411.30", pcm, 0, refused},
        {"1411.20", aac, 0, refused},
        // A lossless format offers no rates: 0 leaves the choice to its encoder.
        {"0", none, 0, ""},
        {"-5", none, 0, refused},
        {"1000.5", none, 0, refused},
    };
    for (const auto& c : cases) {
        std::string message;
        // Seeding -1 means a pass that stored nothing would fail the value comparison.
        int32_t value = -1;
        const bool ok = CheckAudioBitrate(c.text, c.offered, value, message);
        EXPECT_EQ(ok, std::string(c.message).empty()) << "[" << c.text << "] " << c.offered.size();
        EXPECT_EQ(message, c.message) << "[" << c.text << "] " << c.offered.size();
        if (ok) {
            EXPECT_EQ(value, c.value) << "[" << c.text << "]";
        }
    }
}

TEST(OptionsFields, AudioChecksWithTheirMessages)
{
    struct Case {
        const char* field;
        const char* text;
        int32_t value;  // stored when it passes
        const char* message;
    };
    // Channels must be a whole number from 1 to 10. Sample rate must be a whole number from 1 to
    // 384000. Fractions, signs, empty text and values too large for int32 ("99999999999") all get
    // the same fixed message.
    const Case cases[] = {
        {"channels", "1", 1, ""},
        {"channels", "10", 10, ""},
        {"channels", "0", 0, "Error parameter at audio nChannel setting"},
        {"channels", "11", 0, "Error parameter at audio nChannel setting"},
        {"channels", "", 0, "Error parameter at audio nChannel setting"},
        {"channels", "2ch", 0, "Error parameter at audio nChannel setting"},
        {"sample rate", "44100", 44100, ""},
        {"sample rate", "1", 1, ""},
        {"sample rate", "384000", 384000, ""},
        {"sample rate", "44.1", 0, "Error parameter at audio sample rate setting"},
        {"sample rate", "-8000", 0, "Error parameter at audio sample rate setting"},
        {"sample rate", "", 0, "Error parameter at audio sample rate setting"},
        {"sample rate", "0", 0, "Error parameter at audio sample rate setting"},
        {"sample rate", "384001", 0, "Error parameter at audio sample rate setting"},
        {"sample rate", "2147483647", 0, "Error parameter at audio sample rate setting"},
        {"sample rate", "99999999999", 0, "Error parameter at audio sample rate setting"},
    };
    for (const Case& c : cases) {
        std::string message;
        const std::string field = c.field;
        int32_t value = -1;
        bool ok = false;
        // Every row whose field is not "channels" goes to the sample rate check.
        if (field == "channels")
            ok = CheckChannels(c.text, value, message);
        else
            ok = CheckSampleRate(c.text, value, message);
        EXPECT_EQ(ok, std::string(c.message).empty()) << c.field << " [" << c.text << "]";
        EXPECT_EQ(message, c.message) << c.field << " [" << c.text << "]";
        if (ok) {
            EXPECT_EQ(value, c.value) << c.field << " [" << c.text << "]";
        }
    }
}

TEST(OptionsFields, CodecNamesBothWays)
{
    FormatCatalogue catalogue;
    // Two codes share the display name "H.264", so the reverse lookup must choose one, and the
    // test pins that choice to "h264_alt".
    catalogue.video_codecs["libx264"] = {"H.264", "libx264", {}};
    catalogue.video_codecs["h264_alt"] = {"H.264", "h264_alt", {}};
    catalogue.audio_codecs["aac"] = {"AAC", "aac", {}, {}, {}};

    EXPECT_EQ(VideoCodecDisplayName(catalogue, "libx264"), "H.264");
    EXPECT_EQ(AudioCodecDisplayName(catalogue, "aac"), "AAC");
    // A code the tables do not hold shows as itself.
    EXPECT_EQ(VideoCodecDisplayName(catalogue, "mystery"), "mystery");
    EXPECT_EQ(AudioCodecDisplayName(catalogue, "opus_x"), "opus_x");
    // An empty code is not in the table, so it falls through to itself like any unknown code.
    EXPECT_EQ(VideoCodecDisplayName(catalogue, ""), "");

    // The first library name (in table order) that shows the name.
    EXPECT_EQ(VideoCodecLib(catalogue, "H.264"), "h264_alt");
    EXPECT_EQ(AudioCodecLib(catalogue, "AAC"), "aac");
    // The reverse lookup uses the same fallback: an unknown display name comes back unchanged.
    EXPECT_EQ(VideoCodecLib(catalogue, "mystery"), "mystery");
    EXPECT_EQ(AudioCodecLib(catalogue, ""), "");
}

}  // namespace
