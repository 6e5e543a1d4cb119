#include "script/filter_text.h"

#include <algorithm>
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
        return "0";
    // Room for the largest double written out in full, or a large value would become "0".
    char buffer[400];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    if (ec != std::errc())
        return "0";
    const char* last = end;
    if (std::find(buffer, end, '.') != end) {
        while (last[-1] == '0')
            --last;
        if (last[-1] == '.')
            --last;
    }
    const std::string_view text(buffer, static_cast<size_t>(last - buffer));
    return text == "-0" ? std::string("0") : std::string(text);
}

std::string EscapeFilterValue(const std::string& text)
{
    // Option level: the separator, quotes, backslash and spaces that would be trimmed; graph level:
    // the characters that delimit labels, filters and chains.
    return Escape(Escape(text, "\\':= \t"), "\\'[],;");
}

}  // namespace encoder
