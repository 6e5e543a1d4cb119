/*
 * Reads the encoder's progress position out of one status line.
 */
#include "encoder_console.h"

#include <string_view>

#include "number_text.h"

std::optional<double> ParseStatusTime(const std::string& line)
{
    constexpr std::string_view kTime = "time=";
    const auto at = line.find(kTime);
    if (at == std::string::npos)
        return std::nullopt;
    // The number is read from just after "time=", so "time=12.5 bitrate" gives 12.5.
    return ParseLeadingDecimal(std::string_view(line).substr(at + kTime.size())).value_or(0.0);
}
