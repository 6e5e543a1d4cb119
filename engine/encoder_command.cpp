#include "engine/encoder_command.h"

#include "common/app_path.h"

namespace {

constexpr const char* kX264 = "libx264";
constexpr const char* kX264Preset = "/ffpresets/libx264-ultrafast.ffpreset";

void AddOption(std::vector<std::string>& args, const char* option, const std::string& value)
{
    if (value.empty())
        return;
    args.push_back(option);
    args.push_back(value);
}

void AddNumber(std::vector<std::string>& args, const char* option, int32_t value)
{
    if (value != 0)
        AddOption(args, option, std::to_string(value));
}

std::string AspectText(const ConversionProfile& p)
{
    if (!p.aspect.empty())
        return p.aspect;
    if (p.aspect_num == 0 && (p.aspect_den == 0 || p.aspect_den == 1))
        return "16:9";
    return std::to_string(p.aspect_num) + ":" + std::to_string(p.aspect_den);
}

}  // namespace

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
        const bool quoted = i > 0 && (i + 1 == argv.size() || argv[i - 1] == "-i" || argv[i - 1] == "-vpre");
        if (i > 0)
            text += ' ';
        text += quoted ? '"' + argv[i] + '"' : argv[i];
    }
    return text;
}
