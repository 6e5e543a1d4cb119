/*
 * Picks values out of the encoder's console lines: the seconds after a status line's first
 * "time=", and the path after a given prefix.
 */
#include "common/encoder_console.h"

#include <string_view>

#include "common/number_text.h"

std::optional<double> ParseStatusTime(const std::string& line)
{
    constexpr std::string_view kTime = "time=";
    const auto at = line.find(kTime);
    if (at == std::string::npos)
        return std::nullopt;
    return ParseLeadingDecimal(std::string_view(line).substr(at + kTime.size())).value_or(0.0);
}

std::optional<std::string> ParsePathLine(const std::string& line, std::string_view prefix)
{
    // A line equal to the prefix carries no path and is refused.
    if (line.size() <= prefix.size() || line.compare(0, prefix.size(), prefix) != 0)
        return std::nullopt;
    return line.substr(prefix.size());
}
