#include "engine/conversion_profile.h"

#include <cstdint>

namespace {

constexpr uint32_t kSaturated = 2147483647u;
constexpr uint32_t kSizeLimit = 2000u;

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
    if (width < kSizeLimit && height < kSizeLimit)
        return true;
    message = VideoSizeOutOfRange(text);
    return false;
}
