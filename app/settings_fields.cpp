/*
 * Implements the field texts and checks of the settings dialog. The bit-rate helpers move between
 * the kbps the fields show and the bps texts a profile stores by adding or dropping three
 * characters, without parsing. Each check fills message and gives false on refusal. The dialog
 * runs the form and range checks first and the codec checks after, so the codec checks see only
 * values already parsed and in range. A rate the format itself offers can skip the range.
 */
#include "app/settings_fields.h"
#include <algorithm>

#include <cmath>
#include <string_view>

#include "common/number_text.h"
#include "engine/encoder_limits.h"

namespace {

const char* const kAudioBitrateMessage = "Error parameter at audio bit rate setting";
const char* const kChannelsMessage = "Error parameter at audio nChannel setting";
const char* const kSampleRateMessage = "Error parameter at audio sample rate setting";
constexpr double kMaxAudioBps = 1000000;
constexpr int32_t kMaxVideoKbps = 99999;
constexpr float kMinFrameRate = 5;
constexpr float kMaxFrameRate = 120;
constexpr int32_t kMaxChannels = 10;
// The highest rate audio is recorded at; every codec of the tables stays far below it.
constexpr int32_t kMaxSampleRate = 384000;

// Quotes the field's text exactly as it was given, so the box shows the value that was refused;
// what is the reason, such as "not support".
std::string FrameRateMessage(const std::string& text, const char* what)
{
    return "video framerate parameter:[" + text + "] " + what + ",\nplease reset these parameter.";
}

// The value of a text of digits only (empty: 0), saturating at 32 bits.
int32_t DigitsValue(const std::string& text)
{
    // Callers have already checked IsAllDigits. A 0 from here is below every minimum of 1, so an
    // empty text is refused rather than read as a value.
    return ParseLeadingInt(text).value_or(0);
}

// Scans the table in its iteration order and returns the first library whose display name matches.
// A field that already shows a library name passes through unchanged.
template <typename Table>
std::string LibOfDisplayName(const Table& table, const std::string& displayName)
{
    for (const auto& [lib, codec] : table) {
        if (codec.name == displayName)
            return lib;
    }
    return displayName;
}

}  // namespace

std::string FormatKbps(int32_t bps)
{
    // An exact multiple of 1000 goes through integer division, so 96000 gives "96" with no
    // rounding. Any remainder switches to the two-decimal form.
    if (bps % 1000 == 0)
        return std::to_string(bps / 1000);
    return FormatFixed(bps / 1000.0, 2, 6);
}

std::string BpsTextToKbps(const std::string& text)
{
    if (text == kOriginal)
        return text;
    // Drops characters without checking that they are zeros, so "128500" gives "128". A text
    // shorter than three characters gives the empty text; BitrateFieldText keeps such texts away
    // from here.
    return text.size() < 3 ? std::string() : text.substr(0, text.size() - 3);
}

std::string BitrateFieldText(const std::string& bps)
{
    // A text that is not digits, such as "original" or whatever a profile file brought, is shown
    // untouched so that the refusal quotes it.
    if (bps.empty() || !IsAllDigits(bps))
        return bps;
    if (bps.size() > 3)
        return BpsTextToKbps(bps);
    // Below 1 kbps: dropping three characters would show nothing at all.
    std::string fraction = std::string(3 - bps.size(), '0') + bps;
    // Padding and stripping keep the significant digits: "50" pads to "050", strips to "05" and
    // gives "0.05". "0" pads to "000", strips to nothing and gives "0".
    while (!fraction.empty() && fraction.back() == '0')
        fraction.pop_back();
    return fraction.empty() ? "0" : "0." + fraction;
}

std::string KbpsTextToBps(const std::string& text)
{
    if (text == kOriginal)
        return text;
    // Appends without parsing, so only a text that passed CheckVideoBitrate gives a real bps
    // value: "1500" gives "1500000".
    return text + "000";
}

void ApplyQualityPreset(int preset, const std::vector<std::string>& rates, ConversionProfile& profile)
{
    const size_t n = rates.size();
    // With an empty list every preset leaves the bit rate as it was.
    if (n == 0)
        return;
    switch (preset) {
    case IDC_PRESET_LOW:
        // Low skips a leading "original". A list that holds only "original" leaves the rate
        // unchanged.
        if (rates[0] != kOriginal)
            profile.vbitrate = rates[0];
        else if (n > 1)
            profile.vbitrate = rates[1];
        break;
    case IDC_PRESET_MID:
        // Takes the upper middle for an even count: four rates and five rates both give index 2.
        profile.vbitrate = rates[n / 2];
        break;
    case IDC_PRESET_HIGH:
        profile.vbitrate = rates[n - 1];
        break;
    default:
        break;
    }
}

double LeadingNumber(const std::string& text)
{
    std::string_view rest = text;
    // Skips the same six blank characters that isspace accepts in the C locale.
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t' || rest.front() == '\n' ||
                             rest.front() == '\r' || rest.front() == '\v' || rest.front() == '\f'))
        rest.remove_prefix(1);
    return ParseLeadingDecimal(rest).value_or(0.0);
}

bool IsDecimalNumber(const std::string& text)
{
    // "29.97" passes. "1.2.3" fails on the point count, while "-5" and " 5" fail on a character.
    // The empty text passes, so callers must refuse it by range.
    int points = 0;
    for (char c : text) {
        if (c == '.')
            ++points;
        else if (c < '0' || c > '9')
            return false;
    }
    return points <= 1;
}

bool CheckVideoSizeField(const std::string& text, const ConversionProfile& source, std::string& message)
{
    // With no source size, "original" has nothing to resolve and passes without parsing.
    if (text == kOriginal && source.vresolution.empty())
        return true;
    // Otherwise "original" is checked as the source's own size, so a source whose size is out of
    // range refuses it too.
    const std::string& size = text == kOriginal ? source.vresolution : text;
    uint32_t width = 0, height = 0;
    if (!ParseVideoSize(size, width, height, message))
        return false;
    if (width > 0 && height > 0)
        return true;
    // ParseVideoSize reads a missing side as 0; no encoder makes a picture without one.
    const size_t x = size.find('x');
    // "x720" (x first) and "1280x" (x last) lack a side and get the not-supported text. A 0 typed
    // out, as in "0x720", gets the out-of-range text instead.
    const bool sideMissing = x == 0 || x + 1 == size.size();
    message = sideMissing ? VideoSizeNotSupported(size) : VideoSizeOutOfRange(size);
    return false;
}

bool CheckVideoBitrate(const std::string& text, std::string& message)
{
    // Only whole kbps reach the profile: anything else would be stored as "abc000" or "1500.5000".
    if (text == kOriginal)
        return true;
    // Digits only, so "1500.5" and "abc" go straight to the refusal. DigitsValue saturates, so a
    // long run of digits lands above the maximum instead of wrapping.
    if (!text.empty() && IsAllDigits(text)) {
        const int32_t kbps = DigitsValue(text);
        if (kbps >= 1 && kbps <= kMaxVideoKbps)
            return true;
    }
    message = "video bitrate parameter:[" + text + "] should between (0-100000),\nplease reset these parameter.";
    return false;
}

bool CheckFrameRateField(const std::string& text, const ConversionProfile& source, std::string& message)
{
    if (text == kOriginal && source.vframerate.empty())
        return true;
    // "original" is checked as the source's rate, so a source of 25 fps is checked as "25".
    return CheckVideoFrameRate(text == kOriginal ? source.vframerate : text, message);
}

bool CheckVideoFrameRate(const std::string& text, std::string& message)
{
    // The form check comes first because LeadingNumber alone would accept a text such as "30abc"
    // by its leading number.
    if (!IsDecimalNumber(text)) {
        message = FrameRateMessage(text, "not support");
        return false;
    }
    // Compared as a float, inclusive at both ends. The empty text reads 0 and is refused here.
    const auto rate = static_cast<float>(LeadingNumber(text));
    if (rate >= kMinFrameRate && rate <= kMaxFrameRate)
        return true;
    message = FrameRateMessage(text, "should between (0-120)");
    return false;
}

bool CheckAudioBitrate(const std::string& text, const std::vector<int32_t>& offeredRates, int32_t& bps,
                       std::string& message)
{
    // Truncated toward zero. 0 leaves the rate out of the encoder's options, which only a codec
    // without bit rates to offer (a lossless one) may do. A rate the format itself offers passes
    // even above the limit: PCM's 1411.2 kbps is the only one WAV has.
    const double value = std::trunc(LeadingNumber(text) * 1000.0);
    // The value is kbps times 1000, truncated: "64.5" gives 64500. That double is compared exactly
    // with each offered int32 rate.
    const bool offered = std::find(offeredRates.begin(), offeredRates.end(), value) != offeredRates.end();
    // A rate the format offers skips every limit. Otherwise the value is refused above 1000000,
    // below 0, or at 0 while the format offers rates. At 0 with no offered rates it passes as "no
    // rate".
    if (!offered && (value > kMaxAudioBps || value < 0 || (value == 0 && !offeredRates.empty()))) {
        message = kAudioBitrateMessage;
        return false;
    }
    // The cast is exact: a value that passed is either an offered int32 rate or at most 1000000.
    bps = static_cast<int32_t>(value);
    return true;
}

bool CheckChannels(const std::string& text, int32_t& channels, std::string& message)
{
    // Any non-digit makes the value 0, which the range refuses, so "2 " and "stereo" both fail.
    const int32_t value = IsAllDigits(text) ? DigitsValue(text) : 0;
    if (value < 1 || value > kMaxChannels) {
        message = kChannelsMessage;
        return false;
    }
    channels = value;
    return true;
}

bool CheckSampleRate(const std::string& text, int32_t& rate, std::string& message)
{
    const int32_t value = IsAllDigits(text) ? DigitsValue(text) : 0;
    if (value < 1 || value > kMaxSampleRate) {
        message = kSampleRateMessage;
        return false;
    }
    rate = value;
    return true;
}

bool CheckFrameSizeForCodec(const std::string& size, const std::string& vcodec, std::string& message)
{
    uint32_t width = 0, height = 0;
    // Parsed again because the dialog passes the size after turning "original" into the source's
    // even size. A failed parse keeps ParseVideoSize's own message.
    if (!ParseVideoSize(size, width, height, message))
        return false;
    if (EncoderTakesFrameSize(vcodec, width, height))
        return true;
    message = VideoSizeNotSupported(size);
    return false;
}

bool CheckFrameRateForCodec(const std::string& rate, const std::string& vcodec, std::string& message)
{
    // LeadingNumber is enough here, because the rate has already passed CheckVideoFrameRate,
    // either as typed or as the source's rate.
    if (EncoderTakesFrameRate(vcodec, LeadingNumber(rate)))
        return true;
    message = FrameRateMessage(rate, "not support");
    return false;
}

bool CheckSoundForCodec(const std::string& acodec, int32_t bps, int32_t channels, int32_t sampleRate,
                        std::string& message)
{
    // The order decides which message shows when several fail. The bit rate comes last because its
    // limit depends on the channel count and the sample rate.
    if (!EncoderTakesChannels(acodec, channels))
        message = kChannelsMessage;
    else if (!EncoderTakesSampleRate(acodec, sampleRate))
        message = kSampleRateMessage;
    else if (!EncoderTakesAudioBitRate(acodec, bps, channels, sampleRate))
        message = kAudioBitrateMessage;
    else
        return true;
    return false;
}

bool CheckSampleRateOffered(int32_t rate, const std::vector<int32_t>& offered, std::string& message)
{
    // An empty list means the dialog offers no fixed rates, so any rate that passed
    // CheckSampleRate goes.
    if (offered.empty() || std::find(offered.begin(), offered.end(), rate) != offered.end())
        return true;
    message = kSampleRateMessage;
    return false;
}

bool CheckProfileCodecs(const FormatItem& format, const ConversionProfile& profile, std::string& message)
{
    // A format that names no codec of this kind, neither its own nor any alternative, accepts only
    // the empty codec. Otherwise the codec must be non-empty and be the format's own or one of its
    // alternatives.
    const auto offered = [](const std::string& own, const std::vector<std::string>& codes, const std::string& codec) {
        if (own.empty() && codes.empty())
            return codec.empty();
        return !codec.empty() && (codec == own || std::find(codes.begin(), codes.end(), codec) != codes.end());
    };
    const auto refusal = [](const char* kind, const std::string& codec) {
        return std::string(kind) + " codec parameter:[" + codec + "] not support,\nplease reset these parameter.";
    };
    // Video is checked before audio, so a file that is wrong in both reports only its video codec.
    if (!offered(format.vcodec, format.vcodec_codes, profile.vcodec)) {
        message = refusal("video", profile.vcodec);
        return false;
    }
    if (!offered(format.acodec, format.acodec_codes, profile.acodec)) {
        message = refusal("audio", profile.acodec);
        return false;
    }
    return true;
}

std::string VideoCodecDisplayName(const FormatCatalogue& catalogue, const std::string& lib)
{
    // Display names of video codecs come from the frame-rate table; a miss gives back the library
    // name.
    const VideoCodecFrameRates* codec = catalogue.FindVideoCodecRates(lib);
    return codec ? codec->name : lib;
}

std::string AudioCodecDisplayName(const FormatCatalogue& catalogue, const std::string& lib)
{
    const AudioCodecInfo* codec = catalogue.FindAudioCodec(lib);
    return codec ? codec->name : lib;
}

std::string VideoCodecLib(const FormatCatalogue& catalogue, const std::string& displayName)
{
    // Reverses the display-name lookup only where display names are unique. When two codecs share
    // a name, the table's first match wins.
    return LibOfDisplayName(catalogue.video_codecs, displayName);
}

std::string AudioCodecLib(const FormatCatalogue& catalogue, const std::string& displayName)
{
    return LibOfDisplayName(catalogue.audio_codecs, displayName);
}
