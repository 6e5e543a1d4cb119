/*
 * Checks user-entered frame sizes and tells whether a video encoder will open on a given size or
 * rate. ParseVideoSize splits "WxH", demands digits on both sides, converts them with a cap and
 * refuses any side of 2000 or more, choosing one of two messages. EvenFrameSize rounds a valid
 * size down to even sides. EncoderTakesFrameSize and EncoderTakesFrameRate look the encoder up in
 * fixed rules, and every other encoder takes any positive value.
 */
#include "engine/conversion_profile.h"

#include <algorithm>
#include <cstdint>

#include "common/number_text.h"

namespace {

// Cap for DigitsToNumber: a longer digit run such as "99999999999" reads as this value, so it
// fails the size limit instead of wrapping.
constexpr uint32_t kSaturated = 2147483647u;
constexpr uint32_t kSizeLimit = 2000u;

// Testing after each digit keeps the value far below 64-bit overflow: at most 2147483647 * 10 + 9
// before the check.
uint32_t DigitsToNumber(const std::string& digits)
{
    uint64_t value = 0;
    for (char c : digits) {
        value = value * 10 + static_cast<uint64_t>(c - '0');
        if (value > kSaturated)
            return kSaturated;
    }
    return static_cast<uint32_t>(value);
}

struct FrameSizeRule {
    const char* vcodec;
    bool even_width;
    bool even_height;
    uint32_t min_side;
};

// What each encoder of the tables refuses to open on, as Debian's ffmpeg builds them.
constexpr FrameSizeRule kFrameSizeRules[] = {
    {"libx264", true, true, 2},
    {"libx265", true, true, 16},
    {"wmv2", true, false, 2},
};

// The MPEG-1 encoder's slowest rate, 24000/1001, and the fastest below it in the MPEG table, 15,
// which it refuses: ffmpeg takes the nearer of the two.
constexpr double kMpeg1SlowestRate = 24000.0 / 1001.0;
constexpr double kMpeg1RefusedRate = 15.0;

}  // namespace

std::string VideoSizeNotSupported(const std::string& text)
{
    return "video size parameter:[" + text + "] not support,\nplease reset these parameter.";
}

std::string VideoSizeOutOfRange(const std::string& text)
{
    return "video size parameter:[" + text + "] should between (0x0 - 2000x2000),\nplease reset these parameter.";
}

bool IsAllDigits(const std::string& text)
{
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

bool ParseVideoSize(const std::string& text, uint32_t& width, uint32_t& height, std::string& message)
{
    // Splits at the first 'x', so "640x480x2" leaves "480x2" as the height, which the digit test
    // refuses.
    const auto x = text.find('x');
    if (text.empty() || x == std::string::npos) {
        message = VideoSizeNotSupported(text);
        return false;
    }
    const std::string w = text.substr(0, x);
    const std::string h = text.substr(x + 1);
    if (!IsAllDigits(w) || !IsAllDigits(h)) {
        message = VideoSizeNotSupported(text);
        return false;
    }
    width = DigitsToNumber(w);
    height = DigitsToNumber(h);
    // Both sides must be below the limit: "1999x1080" is taken, while "2000x1080" gets the
    // out-of-range message.
    if (width < kSizeLimit && height < kSizeLimit)
        return true;
    message = VideoSizeOutOfRange(text);
    return false;
}

std::string EvenFrameSize(const std::string& size)
{
    const auto x = size.find('x');
    if (x == std::string::npos)
        return size;
    const std::string w = size.substr(0, x);
    const std::string h = size.substr(x + 1);
    const auto width = ParseInt64(w);
    const auto height = ParseInt64(h);
    // A side failing either check leaves the whole text as it was.
    if (!width || !height || !IsAllDigits(w) || !IsAllDigits(h))
        return size;
    // For example, "641x361" becomes "640x360", and "1x1" becomes "2x2" because of the floor of 2.
    const auto even = [](int64_t side) { return std::to_string(std::max<int64_t>(side - side % 2, 2)); };
    return even(*width) + "x" + even(*height);
}

bool EncoderTakesFrameSize(const std::string& vcodec, uint32_t width, uint32_t height)
{
    // The first rule whose name matches decides. For example, libx265 refuses 8x8 because of its
    // minimum side of 16, and wmv2 refuses 641x480 but takes 640x481.
    for (const FrameSizeRule& rule : kFrameSizeRules) {
        if (vcodec != rule.vcodec)
            continue;
        return (!rule.even_width || width % 2 == 0) && (!rule.even_height || height % 2 == 0) &&
               width >= rule.min_side && height >= rule.min_side;
    }
    // An encoder without a rule, including an empty name, needs only both sides above zero.
    return width > 0 && height > 0;
}

bool EncoderTakesFrameRate(const std::string& vcodec, double rate)
{
    if (vcodec == "mpeg1video")
        return rate - kMpeg1RefusedRate > kMpeg1SlowestRate - rate;
    return rate > 0;
}
