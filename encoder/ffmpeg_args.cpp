#include "ffmpeg_args.h"

#include <cstdlib>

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

std::string FileUrl(const std::string& path) { return "file:" + path; }

GraphRequest RequestFor(const FrontOptions& options)
{
    GraphRequest request;
    request.video = !options.no_video;
    request.audio = !options.no_audio;
    return request;
}

std::vector<std::string> ComposeScriptArgs(const std::string& program, const FrontOptions& options,
                                           const ScriptInput& input, const FilterGraph& graph)
{
    std::vector<std::string> args = Head(program);
    args.insert(args.end(), input.input_options.begin(), input.input_options.end());
    args.push_back("-i");
    args.push_back(input.url);
    for (const std::string& extra : graph.extra_inputs) {
        args.push_back("-i");
        args.push_back(FileUrl(extra));
    }
    if (!graph.text.empty()) {
        args.push_back("-filter_complex");
        args.push_back(graph.text);
    }
    const GraphRequest request = RequestFor(options);
    if (request.video && !input.graph_inputs.video.empty()) {
        args.push_back("-map");
        args.push_back(graph.video_filtered ? "[" + request.video_out + "]" : input.graph_inputs.video);
    }
    if (request.audio && !input.graph_inputs.audio.empty()) {
        args.push_back("-map");
        args.push_back(graph.audio_filtered ? "[" + request.audio_out + "]" : input.graph_inputs.audio);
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
