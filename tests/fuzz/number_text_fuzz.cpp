// The engine's number, size and duration texts: the readers on any text, and what the writers write
// read back the same.

#include <cmath>
#include <cstring>

#include "common/duration_text.h"
#include "common/number_text.h"
#include "engine/conversion_profile.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// An optional sign and then digits only.
bool IsPlainInteger(std::string_view text)
{
    if (!text.empty() && (text.front() == '+' || text.front() == '-'))
        text.remove_prefix(1);
    if (text.empty())
        return false;
    for (char c : text)
        if (!IsDigit(c))
            return false;
    return true;
}

// "hh:mm:ss" with at least two digits of hours and minutes and seconds below 60.
bool IsClockText(const std::string& text)
{
    const size_t n = text.size();
    if (n < 8 || text[n - 3] != ':' || text[n - 6] != ':')
        return false;
    for (size_t i = 0; i < n; ++i)
        if (i != n - 3 && i != n - 6 && !IsDigit(text[i]))
            return false;
    return text[n - 2] <= '5' && text[n - 5] <= '5';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text = AsText(data, size);

    ParseLeadingInt(text);
    ParseLeadingDecimal(text);
    if (ParseInt64(text))
        FUZZ_CHECK(IsPlainInteger(text));
    if (const auto value = ParseDecimal(text)) {
        FUZZ_CHECK(!text.empty() && (IsDigit(text.back()) || text.back() == '.'));
        FUZZ_CHECK(text.size() < 2 || !((text[0] == '+' || text[0] == '-') && (text[1] == '+' || text[1] == '-')));
    }

    uint32_t width = 0, height = 0;
    std::string message;
    if (ParseVideoSize(std::string(text), width, height, message)) {
        FUZZ_CHECK(width < 2000 && height < 2000);
        uint32_t w2 = 0, h2 = 0;
        FUZZ_CHECK(ParseVideoSize(std::to_string(width) + "x" + std::to_string(height), w2, h2, message));
        FUZZ_CHECK(w2 == width && h2 == height);
    } else {
        FUZZ_CHECK(!message.empty());
    }

    // The first eight bytes as a number: a duration, and a value written and read back.
    if (size >= 8) {
        int64_t ms = 0;
        std::memcpy(&ms, data, sizeof ms);
        const std::string clock = FormatDuration(ms);
        FUZZ_CHECK(IsClockText(clock));
        FUZZ_CHECK(ms >= 1000 || clock == "00:00:00");

        double value = 0;
        std::memcpy(&value, data, sizeof value);
        if (std::isfinite(value)) {
            FUZZ_CHECK(ParseDecimal(FormatDecimal(value)) == value);
            const int precision = size > 8 ? data[8] % 40 : 2;
            const int width_ = size > 9 ? data[9] % 40 : 0;
            std::string fixed = FormatFixed(value, precision, width_);
            FUZZ_CHECK(static_cast<int>(fixed.size()) >= width_);
            fixed.erase(0, fixed.find_first_not_of(' '));
            const auto back = ParseDecimal(fixed);
            FUZZ_CHECK(back &&
                       std::fabs(*back - value) <= std::max(std::fabs(value) * 1e-15, std::pow(10.0, -precision)));
        }
    }
    return 0;
}
