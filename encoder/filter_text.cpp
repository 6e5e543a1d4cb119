#include "filter_text.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace encoder {
namespace {

std::string Escape(const std::string& text, std::string_view special)
{
    std::string out;
    out.reserve(text.size() + 8);
    for (char c : text) {
        if (special.find(c) != std::string_view::npos)
            out.push_back('\\');
        out.push_back(c);
    }
    return out;
}

}  // namespace

std::string FormatNumber(double value)
{
    if (!std::isfinite(value))
        value = 0;
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    std::string text = ec == std::errc() ? std::string(buffer, end) : std::string("0");
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0')
            text.pop_back();
        if (text.back() == '.')
            text.pop_back();
    }
    if (text == "-0")
        text = "0";
    return text;
}

std::string EscapeFilterValue(const std::string& text)
{
    // Option level: the separator, quotes, backslash and spaces that would be trimmed; graph level:
    // the characters that delimit labels, filters and chains.
    return Escape(Escape(text, "\\':= \t"), "\\'[],;");
}

}  // namespace encoder
