#include "encoder/video_standards.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

namespace encoder {
namespace {

// The whole text as a number, whatever the locale; nothing when it is not one.
template <typename Number>
std::optional<Number> ParseWhole(const std::string& text)
{
    Number value{};
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

// Frames per second of a "-r" value: a decimal or a fraction; 0 when unknown.
double RateOf(const std::string& value)
{
    const auto slash = value.find('/');
    if (slash == std::string::npos)
        return ParseWhole<double>(value).value_or(0);
    const auto num = ParseWhole<int64_t>(value.substr(0, slash));
    const auto den = ParseWhole<int64_t>(value.substr(slash + 1));
    return num && den && *den > 0 ? static_cast<double>(*num) / static_cast<double>(*den) : 0;
}

// The value after an option in an argument list; empty when the option is not given.
std::string ValueOf(const std::vector<std::string>& args, const std::string& option)
{
    const auto it = std::find(args.begin(), args.end(), option);
    return it != args.end() && it + 1 != args.end() ? *(it + 1) : std::string();
}

struct DiscStandard {
    const char* format;
    int64_t max_rate;
    int64_t min_rate;  // 0: none
    int64_t buffer_size;
    const char* packet_size;
    const char* mux_rate;     // nullptr: the muxer's own
    const char* mux_preload;  // nullptr: the default
    bool scan_offset;         // room for the SVCD scan offsets (MPEG-2 only)
};

constexpr DiscStandard kDiscStandards[] = {
    {"dvd", 9000000, 0, 1835008, "2048", "10080000", nullptr, false},
    {"vcd", 1150000, 1150000, 327680, "2324", "1411200", "0.44", false},
    {"svcd", 2516000, 0, 1835008, "2324", nullptr, nullptr, true},
};

}  // namespace

std::string ExactFrameRate(const std::string& value)
{
    const auto rate = ParseWhole<double>(value);
    if (!rate || *rate <= 0 || *rate == std::floor(*rate))
        return value;
    const double nominal = std::round(*rate * 1.001);
    for (const int ntsc : {24, 30, 48, 60, 120}) {
        if (nominal == ntsc && std::abs(*rate - ntsc / 1.001) < 0.006)
            return std::to_string(ntsc * 1000) + "/1001";
    }
    return value;
}

std::vector<std::string> DiscLimitOptions(const std::vector<std::string>& output_options)
{
    const std::string format = ValueOf(output_options, "-f");
    const auto standard = std::find_if(std::begin(kDiscStandards), std::end(kDiscStandards),
                                       [&](const DiscStandard& s) { return format == s.format; });
    if (standard == std::end(kDiscStandards))
        return {};
    const int64_t bit_rate = ParseWhole<int64_t>(ValueOf(output_options, "-b:v")).value_or(0);
    const double rate = RateOf(ValueOf(output_options, "-r"));
    // An unknown rate gets the shorter GOP, which every standard allows.
    const bool pal = rate == 0 || std::abs(rate - 25) < 0.01;
    std::vector<std::string> limits = {"-maxrate:v", std::to_string(std::max(standard->max_rate, bit_rate))};
    if (standard->min_rate > 0) {
        limits.push_back("-minrate:v");
        limits.push_back(std::to_string(bit_rate > 0 ? std::min(standard->min_rate, bit_rate) : standard->min_rate));
    }
    limits.insert(limits.end(), {"-bufsize:v", std::to_string(standard->buffer_size), "-g", pal ? "15" : "18"});
    if (standard->scan_offset && ValueOf(output_options, "-c:v") == "mpeg2video")
        limits.insert(limits.end(), {"-scan_offset", "1"});
    limits.insert(limits.end(), {"-packetsize", standard->packet_size});
    if (standard->mux_rate)
        limits.insert(limits.end(), {"-muxrate", standard->mux_rate});
    if (standard->mux_preload)
        limits.insert(limits.end(), {"-muxpreload", standard->mux_preload});
    return limits;
}

}  // namespace encoder
