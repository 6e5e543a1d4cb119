/*
 * Turns a conversion profile into encoder arguments and works out the frame the encoder will
 * write. MakeCodecOptions maps profile fields to options, MakeEncoderCommand wraps them with the
 * program, the input and the output, and CommandLineText renders that argument vector for the log.
 * SizeLeftToSource and KeepsSetFrame decide whether CroppedOutputProfile may reshape a profile to
 * the crop. OutputFrameOf reads back the size and aspect, parsing the aspect through the same
 * AspectText that builds the "-aspect" option, so the frame and the options agree.
 */
#include "engine/encoder_command.h"

#include <cstdint>
#include <numeric>
#include <optional>
#include <utility>

#include "common/app_path.h"
#include "common/number_text.h"
#include "script/script_writer.h"

namespace {

constexpr const char* kX264 = "libx264";
constexpr const char* kX264Preset = "/ffpresets/libx264-ultrafast.ffpreset";

// An empty value drops the option name too, so the vector never holds a flag without its value.
void AddOption(std::vector<std::string>& args, const char* option, const std::string& value)
{
    if (value.empty())
        return;
    args.push_back(option);
    args.push_back(value);
}

// Zero stands for unset, so "-ar 0" and the like are never passed.
void AddNumber(std::vector<std::string>& args, const char* option, int32_t value)
{
    if (value != 0)
        AddOption(args, option, std::to_string(value));
}

// A text aspect wins. With neither term set (0, or 0 over 1) the result is "16:9"; otherwise the
// terms are joined, so 4 and 3 give "4:3".
std::string AspectText(const ConversionProfile& p)
{
    if (!p.aspect.empty())
        return p.aspect;
    if (p.aspect_num == 0 && (p.aspect_den == 0 || p.aspect_den == 1))
        return "16:9";
    return std::to_string(p.aspect_num) + ":" + std::to_string(p.aspect_den);
}

// "WxH" of digits; nothing for any other text.
std::optional<std::pair<int64_t, int64_t>> FrameSize(const std::string& text)
{
    const auto x = text.find('x');
    if (x == std::string::npos || !IsAllDigits(text.substr(0, x)) || !IsAllDigits(text.substr(x + 1)))
        return std::nullopt;
    const auto w = ParseInt64(text.substr(0, x));
    const auto h = ParseInt64(text.substr(x + 1));
    if (!w || !h)
        return std::nullopt;
    return std::make_pair(*w, *h);
}

}  // namespace

bool SizeLeftToSource(const ConversionProfile& output, const ConversionProfile& source)
{
    const std::string& size = output.vresolution;
    // A size counts as left to the source only when the profile took it from the source; the same
    // text typed by the user counts as set.
    return size.empty() || size == kOriginal ||
           (output.size_from_source && (size == source.vresolution || size == EvenFrameSize(source.vresolution)));
}

bool KeepsSetFrame(const ConversionProfile& output, const ConversionProfile& source)
{
    return !output.vcodec.empty() && (!output.aspect.empty() || !SizeLeftToSource(output, source));
}

ConversionProfile CroppedOutputProfile(const ConversionProfile& output, const ConversionProfile& source,
                                       const EditSettings& edit)
{
    // Products of sizes and aspect terms stay well within 64 bits.
    constexpr int64_t kMostSide = 1 << 16;
    constexpr int64_t kMostTerm = 1 << 20;
    const int64_t W = edit.source_width, H = edit.source_height;
    // The output is returned unchanged for audio-only profiles, set frames, unknown source sizes
    // and sides above 65536; that limit keeps the products below within 64 bits.
    if (output.vcodec.empty() || KeepsSetFrame(output, source) || W <= 0 || H <= 0 || W > kMostSide || H > kMostSide)
        return output;
    const CropArea area = ConvertedCropArea(edit.crop_left, edit.crop_top, edit.crop_right, edit.crop_bottom, W, H);
    // A crop that is empty, larger than the source or equal to the whole frame leaves nothing to
    // reshape.
    if (area.width <= 0 || area.height <= 0 || area.width > W || area.height > H ||
        (area.width == W && area.height == H))
        return output;
    ConversionProfile shaped = output;
    shaped.vresolution = std::to_string(area.width) + "x" + std::to_string(area.height);
    // Without margins the crop only makes an odd-sized frame's sides fit the encoder: the picture keeps the
    // source's shape, not that of the sides so cut.
    const bool margins = edit.crop_left != 0 || edit.crop_top != 0 || edit.crop_right != 0 || edit.crop_bottom != 0;
    const int64_t shown_width = margins ? area.width : W;
    const int64_t shown_height = margins ? area.height : H;
    // The crop as shown: its pixels as wide as the source's (square when the source's aspect is unknown).
    const bool known = source.aspect_num > 0 && source.aspect_den > 0;
    // The display aspect is the shown sides times the source's pixel shape. A 720x576 source at
    // 16:9 cropped to 704x576 gives 704*16*576 : 576*9*720, which the gcd reduces to 704:405.
    int64_t num = shown_width * (known ? source.aspect_num * H : 1);
    int64_t den = shown_height * (known ? source.aspect_den * W : 1);
    const int64_t divisor = std::gcd(num, den);
    num /= divisor;
    den /= divisor;
    // Halving both terms, rounding up, keeps them within 2^20 so they fit the int32 fields. The
    // ratio stays roughly the same and neither term reaches zero.
    while (num > kMostTerm || den > kMostTerm) {
        num = (num + 1) / 2;
        den = (den + 1) / 2;
    }
    shaped.aspect_num = static_cast<int32_t>(num);
    shaped.aspect_den = static_cast<int32_t>(den);
    return shaped;
}

OutputFrame OutputFrameOf(const ConversionProfile& output, const ConversionProfile& source)
{
    OutputFrame frame;
    const auto size = FrameSize(output.vresolution == kOriginal ? source.vresolution : output.vresolution);
    if (!size || size->first <= 0 || size->second <= 0)
        return frame;
    // Sides from "original" are made even and at least 2: 721 becomes 720, and 1 becomes 2.
    const auto even = [](int64_t side) { return std::max<int64_t>(side - side % 2, 2); };
    frame.width = output.vresolution == kOriginal ? even(size->first) : size->first;
    frame.height = output.vresolution == kOriginal ? even(size->second) : size->second;
    // "-aspect" as the encoder reads it: a ratio "n:d" or a number.
    const std::string aspect = AspectText(output);
    // Only positive terms give an aspect; otherwise frame.aspect keeps its default.
    if (const auto colon = aspect.find(':'); colon != std::string::npos) {
        const auto num = ParseDecimal(aspect.substr(0, colon));
        const auto den = ParseDecimal(aspect.substr(colon + 1));
        if (num && den && *num > 0 && *den > 0)
            frame.aspect = *num / *den;
    } else if (const auto value = ParseDecimal(aspect); value && *value > 0) {
        frame.aspect = *value;
    }
    if (source.aspect_num > 0 && source.aspect_den > 0)
        frame.source_aspect = static_cast<double>(source.aspect_num) / source.aspect_den;
    return frame;
}

std::string EncoderProgramPath()
{
    std::string folder;
    GetAppPath(folder);
    return folder + "/ffmpeg";
}

std::vector<std::string> MakeCodecOptions(const ConversionProfile& p)
{
    std::vector<std::string> args;
    if (p.vcodec.empty()) {
        args.push_back("-vn");
    } else {
        args.push_back("-y");
        AddOption(args, "-f", p.format);
        AddOption(args, "-vcodec", p.vcodec);
        AddOption(args, "-s", p.vresolution);
        AddOption(args, "-b", p.vbitrate);
        AddOption(args, "-r", p.vframerate);
        std::string folder;
        // The libx264 preset is added only when the program folder is known.
        if (p.vcodec == kX264 && GetAppPath(folder))
            AddOption(args, "-vpre", folder + kX264Preset);
        AddOption(args, "-aspect", AspectText(p));
        AddOption(args, "-pix_fmt", p.pix_fmt);
    }
    if (p.audio_enabled && !p.acodec.empty()) {
        AddOption(args, "-acodec", p.acodec);
        AddNumber(args, "-ar", p.asamplerate);
        AddNumber(args, "-ab", p.abitrate);
        AddNumber(args, "-ac", p.achannel);
    } else {
        args.push_back("-an");
    }
    return args;
}

std::vector<std::string> MakeEncoderCommand(const std::string& input, const ConversionProfile& profile,
                                            const std::string& output)
{
    std::vector<std::string> argv = {EncoderProgramPath(), "-i", input};
    for (auto& option : MakeCodecOptions(profile))
        argv.push_back(std::move(option));
    argv.push_back(output);
    return argv;
}

std::string CommandLineText(const std::vector<std::string>& argv)
{
    std::string text;
    for (size_t i = 0; i < argv.size(); ++i) {
        // The program is never quoted. The last argument, the output, and the values after "-i"
        // and "-vpre" are, for example: ffmpeg -i "a.vob" -vcodec libx264 ... "b.mp4".
        const bool quoted = i > 0 && (i + 1 == argv.size() || argv[i - 1] == "-i" || argv[i - 1] == "-vpre");
        if (i > 0)
            text += ' ';
        text += quoted ? '"' + argv[i] + '"' : argv[i];
    }
    return text;
}
