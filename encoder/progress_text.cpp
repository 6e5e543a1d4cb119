#include "progress_text.h"

#include <charconv>

namespace encoder {

bool LineSplitter::Next(std::string& line)
{
    const size_t end = pending_.find_first_of("\r\n");
    if (end == std::string::npos)
        return false;
    line = pending_.substr(0, end);
    pending_.erase(0, end + 1);
    return true;
}

std::string LineSplitter::Rest()
{
    std::string rest;
    rest.swap(pending_);
    return rest;
}

std::optional<double> ProgressSeconds(std::string_view line)
{
    constexpr std::string_view key = "out_time_us=";
    if (line.substr(0, key.size()) != key)
        return std::nullopt;
    line.remove_prefix(key.size());
    int64_t micros = 0;
    const auto [end, ec] = std::from_chars(line.data(), line.data() + line.size(), micros);
    if (ec != std::errc() || end != line.data() + line.size())
        return std::nullopt;
    return static_cast<double>(micros) / 1e6;
}

std::string StatusLine(double seconds)
{
    if (!(seconds >= 0))
        seconds = 0;
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, seconds, std::chars_format::fixed, 2);
    return "time=" + (ec == std::errc() ? std::string(buffer, end) : std::string("0.00")) + "\n";
}

std::string PathLine(std::string_view prefix, const std::string& path)
{
    return std::string(prefix) + path + "\n";
}

std::string CleanMessage(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        out.push_back(static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? ' ' : c);
    // "time=" anywhere in a line reads as progress; a space before the sign keeps the words readable.
    for (size_t at = out.find("time="); at != std::string::npos; at = out.find("time=", at))
        out.insert(at + 4, " ");
    return out;
}

}  // namespace encoder
