/*
 * Converts between numbers and text through std::from_chars and std::to_chars, which ignore the
 * locale, adding a leading '+', saturation on overflow, refusal of inf and nan, and "0" for what
 * cannot be written.
 */
#include "common/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

// from_chars takes a '-' but no '+': drops a leading '+', and refuses a second sign after it.
bool StripPlus(std::string_view& text)
{
    if (text.empty() || text.front() != '+')
        return true;
    text.remove_prefix(1);
    // So "+-5" fails instead of reading as -5.
    return text.empty() || text.front() != '-';
}

}  // namespace

std::optional<int32_t> ParseLeadingInt(std::string_view text)
{
    size_t i = 0;
    // Space and '\t' through '\r' are the C locale's white space.
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const size_t first_digit = i;
    int64_t value = 0;
    constexpr int64_t limit = static_cast<int64_t>(std::numeric_limits<int32_t>::max()) + 1;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        // Digits past the limit are consumed without adding to value, which thus stays under ten
        // times the limit: "3000000000" stops at 3e9 and clamps to 2147483647.
        if (value < limit)
            value = value * 10 + (text[i] - '0');
        ++i;
    }
    if (i == first_digit)
        return std::nullopt;
    // limit is INT32_MAX + 1 so "-2147483648" keeps its full magnitude.
    if (negative)
        return static_cast<int32_t>(-std::min(value, limit));
    return static_cast<int32_t>(std::min<int64_t>(value, limit - 1));
}

std::optional<int64_t> ParseInt64(std::string_view text)
{
    if (!StripPlus(text))
        return std::nullopt;
    int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // An empty text, or a lone "+", fails here, as does any character after the digits.
    if (text.empty() || end != text.data() + text.size())
        return std::nullopt;
    // On overflow end still passes all digits; the sign picks the bound, so
    // "-99999999999999999999" gives INT64_MIN.
    if (ec == std::errc::result_out_of_range)
        return text.front() == '-' ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
    if (ec != std::errc())
        return std::nullopt;
    return value;
}

std::optional<double> ParseDecimal(std::string_view text)
{
    if (!StripPlus(text))
        return std::nullopt;
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars also reads "inf" and "nan", which are no decimal numbers.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::string FormatDecimal(double value)
{
    if (!std::isfinite(value))
        return "0";
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec != std::errc())
        return "0";
    return std::string(buffer, end);
}

std::optional<double> ParseLeadingDecimal(std::string_view text)
{
    std::string_view number = text;
    if (!number.empty() && (number.front() == '+' || number.front() == '-'))
        number.remove_prefix(1);
    // from_chars would also take "inf" and "nan": only digits or a point may start a number.
    if (number.empty() || !((number.front() >= '0' && number.front() <= '9') || number.front() == '.'))
        return std::nullopt;
    double value = 0;
    // Reading stops at the first character that cannot continue the number: "12.5s" gives 12.5.
    if (std::from_chars(number.data(), number.data() + number.size(), value).ec != std::errc())
        return std::nullopt;
    return text.front() == '-' ? -value : value;
}

std::string FormatFixed(double value, int precision, int width)
{
    if (!std::isfinite(value))
        value = 0;
    // Fixed notation of the largest double needs over 300 digits; a precision too long for the
    // buffer gives "0".
    char buffer[400];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, precision);
    std::string text = ec == std::errc() ? std::string(buffer, end) : "0";
    // FormatFixed(3.14159, 2, 7) gives "   3.14".
    if (static_cast<int>(text.size()) < width)
        text.insert(0, static_cast<size_t>(width) - text.size(), ' ');
    return text;
}
