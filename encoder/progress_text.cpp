#include "encoder/progress_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>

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

namespace {

// The whole number a "-progress" line gives for key ("key=digits"); nothing for another key or a value that is
// no whole number ("N/A").
std::optional<int64_t> ProgressInteger(std::string_view line, std::string_view key)
{
    if (line.substr(0, key.size()) != key)
        return std::nullopt;
    line.remove_prefix(key.size());
    int64_t value = 0;
    const auto [end, ec] = std::from_chars(line.data(), line.data() + line.size(), value);
    if (ec != std::errc() || end != line.data() + line.size())
        return std::nullopt;
    return value;
}

}  // namespace

std::optional<double> ProgressSeconds(std::string_view line)
{
    const std::optional<int64_t> micros = ProgressInteger(line, "out_time_us=");
    if (!micros)
        return std::nullopt;
    return static_cast<double>(*micros) / 1e6;
}

std::optional<int64_t> ProgressFrames(std::string_view line)
{
    const std::optional<int64_t> frames = ProgressInteger(line, "frame=");
    if (!frames || *frames < 0)
        return std::nullopt;
    return frames;
}

bool IsProgressEnd(std::string_view line)
{
    return line == "progress=end";
}

namespace {

// The time a status line shows, in hundredths of a second. The line is made from this number, so lines
// are compared by exactly what they print.
int64_t PrintedCentiseconds(double seconds)
{
    constexpr double kLongest = 1e15;  // far beyond any media, and its hundredths still fit
    if (!(seconds > 0))
        return 0;
    return std::llround(std::min(seconds, kLongest) * 100);
}

std::string FormatStatusLine(int64_t centiseconds)
{
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, centiseconds / 100).ptr;
    const int hundredths = static_cast<int>(centiseconds % 100);
    return "time=" + std::string(buffer, end) + "." + static_cast<char>('0' + hundredths / 10) +
           static_cast<char>('0' + hundredths % 10) + "\n";
}

}  // namespace

std::string StatusLine(double seconds)
{
    return FormatStatusLine(PrintedCentiseconds(seconds));
}

std::optional<std::string> StatusLines::Next(double seconds)
{
    const int64_t centiseconds = PrintedCentiseconds(seconds);
    if (centiseconds <= printed_)
        return std::nullopt;
    printed_ = centiseconds;
    return FormatStatusLine(centiseconds);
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

std::string WithoutAddresses(std::string_view message)
{
    constexpr std::string_view kAt = " @ 0x";
    std::string out;
    for (size_t at = message.find(kAt); at != std::string_view::npos; at = message.find(kAt)) {
        out.append(message.substr(0, at));
        const size_t end = message.find_first_not_of("0123456789abcdefABCDEF", at + kAt.size());
        message.remove_prefix(end == std::string_view::npos ? message.size() : end);
    }
    out.append(message);
    return out;
}

}  // namespace encoder
