// The encoder front's command line: the input's NUL bytes separate the arguments.

#include <vector>

#include "encoder/command_line.h"
#include "encoder/ffmpeg_args.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<std::string> args;
    const std::string_view text = AsText(data, size);
    for (size_t start = 0; start <= text.size();) {
        const size_t end = std::min(text.find('\0', start), text.size());
        args.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    encoder::FrontOptions options;
    std::string message;
    if (!encoder::ParseFrontCommandLine(args, options, message)) {
        FUZZ_CHECK(!message.empty());
        return 0;
    }
    FUZZ_CHECK(!options.input.empty() && !options.output.empty());
    encoder::IsScriptPath(options.input);
    // Whatever was given, ffmpeg's arguments end with the output, and only -y lets it replace a file.
    const std::vector<std::string> ffmpeg = encoder::ComposeDirectArgs("ffmpeg", options);
    FUZZ_CHECK(ffmpeg.size() >= 3 && ffmpeg.back() == encoder::FileUrl(options.output));
    FUZZ_CHECK(ffmpeg[ffmpeg.size() - 2] == (options.overwrite ? "-y" : "-n"));
    return 0;
}
