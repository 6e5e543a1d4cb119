#include "ffmpeg_args.h"

#include <cstdlib>

#include "filter_text.h"

namespace encoder {
namespace {

std::vector<std::string> Head(const std::string& program)
{
    return {program, "-hide_banner", "-nostats", "-loglevel", "error", "-progress", "pipe:1"};
}

void Tail(std::vector<std::string>& args, const FrontOptions& options)
{
    args.insert(args.end(), options.output_options.begin(), options.output_options.end());
    args.push_back(options.overwrite ? "-y" : "-n");
    args.push_back(FileUrl(options.output));
}

}  // namespace

std::string FfmpegProgram()
{
    const char* override_path = std::getenv("QVC_FFMPEG");
    return override_path && *override_path ? override_path : "/usr/bin/ffmpeg";
}

std::string FileUrl(const std::string& path)
{
    return "file:" + path;
}

GraphRequest RequestFor(const FrontOptions& options, bool source_has_audio)
{
    GraphRequest request;
    request.video = !options.no_video;
    request.audio = !options.no_audio && source_has_audio;
    request.always_route = true;
    return request;
}

std::vector<std::string> ComposeScriptArgs(const std::string& program, const FrontOptions& options,
                                           const ScriptInput& input, const Clip& clip, const GraphRequest& request)
{
    std::vector<std::string> args = Head(program);
    args.insert(args.end(), input.input_options.begin(), input.input_options.end());
    // Input seeking: ffmpeg starts decoding at the key frame before the point, drops the frames before
    // it and counts the input's time from it. The further inputs (subtitles) are shifted as much, so
    // they keep their place against the picture.
    const double seek = input.graph_inputs.seek;
    if (seek > 0) {
        args.push_back("-ss");
        args.push_back(FormatNumber(seek));
    }
    args.push_back("-i");
    args.push_back(input.url);
    if (request.video) {
        for (const std::string& extra : ExtraInputsOf(clip)) {
            if (seek > 0) {
                args.push_back("-itsoffset");
                args.push_back(FormatNumber(-seek));
            }
            args.push_back("-i");
            args.push_back(FileUrl(extra));
        }
    }
    if (request.video || request.audio) {
        args.push_back("-filter_complex_script");
        args.push_back("pipe:" + std::to_string(kGraphFd));
    }
    if (request.video) {
        args.push_back("-map");
        args.push_back("[" + request.video_out + "]");
    }
    if (request.audio) {
        args.push_back("-map");
        args.push_back("[" + request.audio_out + "]");
    }
    Tail(args, options);
    return args;
}

std::vector<std::string> ComposeDirectArgs(const std::string& program, const FrontOptions& options)
{
    std::vector<std::string> args = Head(program);
    args.push_back("-i");
    args.push_back(FileUrl(options.input));
    Tail(args, options);
    return args;
}

}  // namespace encoder
