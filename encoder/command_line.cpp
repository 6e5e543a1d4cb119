/*
 * Checks the encoder front's arguments one by one and builds the ffmpeg output options from them.
 * Each value option is looked up in a table of names and the ffmpeg names written for them. Flags
 * set fields, and the one bare argument becomes the output. The input and output are checked once
 * the loop ends. Disc limits are then appended after everything the user gave.
 */
#include "encoder/command_line.h"

#include <algorithm>
#include <cctype>

#include "encoder/video_standards.h"

namespace encoder {
namespace {

// One value option: the name accepted on the command line and the ffmpeg option written in its
// place.
struct OptionRule {
    const char* name;
    const char* translated;  // the ffmpeg option written for it
};

// Options that take a value.
constexpr OptionRule kValueOptions[] = {
    {"-vcodec", "-c:v"},    {"-acodec", "-c:a"},      {"-b", "-b:v"}, {"-ab", "-b:a"}, {"-s", "-s"}, {"-r", "-r"},
    {"-aspect", "-aspect"}, {"-pix_fmt", "-pix_fmt"}, {"-ar", "-ar"}, {"-ac", "-ac"},  {"-f", "-f"}, {"-vpre", "-fpre"},
};

}  // namespace

bool ParseFrontCommandLine(const std::vector<std::string>& args, FrontOptions& options, std::string& message)
{
    options = {};
    bool have_input = false;
    bool have_output = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg.size() > 1 && arg[0] == '-') {
            // -y only sets overwrite; -vn and -an also go on unchanged among the output options.
            if (arg == "-vn" || arg == "-an" || arg == "-y") {
                if (arg == "-y")
                    options.overwrite = true;
                else {
                    (arg == "-vn" ? options.no_video : options.no_audio) = true;
                    options.output_options.push_back(arg);
                }
                continue;
            }
            const bool is_input = arg == "-i";
            const auto rule = std::find_if(std::begin(kValueOptions), std::end(kValueOptions),
                                           [&](const OptionRule& r) { return arg == r.name; });
            if (!is_input && rule == std::end(kValueOptions)) {
                message = "unknown option \"" + arg + "\"";
                return false;
            }
            // The option is the last argument, so there is no value to take.
            if (i + 1 >= args.size()) {
                message = "option \"" + arg + "\" needs a value";
                return false;
            }
            const std::string& value = args[++i];
            if (is_input) {
                // have_input is set only for a non-empty value, so "-i '' -i a.avs" is accepted,
                // while "-i a.avs -i b.avs" is refused.
                if (have_input) {
                    message = "more than one input";
                    return false;
                }
                options.input = value;
                have_input = !value.empty();
                continue;
            }
            if (value.empty())
                continue;
            // -vpre records its file and is still written as -fpre with the same value.
            if (arg == "-vpre")
                options.preset_file = value;
            options.output_options.push_back(rule->translated);
            // Only -r has its value rewritten; every other value is passed as given.
            options.output_options.push_back(arg == "-r" ? ExactFrameRate(value) : value);
            continue;
        }
        // A second bare argument is refused, as in "a.mpg b.mpg". An empty one leaves have_output
        // false, so a later bare argument replaces it.
        if (have_output) {
            message = "more than one output file (\"" + options.output + "\", \"" + arg + "\")";
            return false;
        }
        options.output = arg;
        have_output = !arg.empty();
    }
    if (!have_input) {
        message = "no input given (-i)";
        return false;
    }
    if (!have_output) {
        message = "no output file given";
        return false;
    }
    // Appended last, so the limits follow every option the user gave.
    const auto limits = DiscLimitOptions(options.output_options);
    options.output_options.insert(options.output_options.end(), limits.begin(), limits.end());
    return true;
}

bool IsScriptPath(const std::string& path)
{
    // A path under four characters cannot end in a four-character extension.
    if (path.size() < 4)
        return false;
    std::string ext = path.substr(path.size() - 4);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".tas" || ext == ".avs";
}

}  // namespace encoder
