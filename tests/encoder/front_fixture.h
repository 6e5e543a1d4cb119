#pragma once
// Shared set-up of the encoder program's real-run tests: where the program is, scripts written as the
// conversion tasks write them, and one run to its end.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/encoder/front_process.h"

// The encoder program in the program folder the build lays out.
inline std::string FrontProgram()
{
    const char* dir = std::getenv("QVC_PROGRAM_DIR");
    return std::string(dir ? dir : ".") + "/ffmpeg";
}

// Script lines as a text stream stores them (CR CR LF), with the terminating NUL byte.
inline std::string ScriptBytes(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& line : lines)
        out += line + "\r\r\n";
    return out + '\0';
}

// The options a task gives for an AVI with MPEG-4 video and MP3 audio (the frame size left out unless given).
inline std::vector<std::string> AviOptions(const std::string& size = {})
{
    std::vector<std::string> args = {"-y", "-f", "avi", "-vcodec", "mpeg4"};
    if (!size.empty())
        args.insert(args.end(), {"-s", size});
    args.insert(args.end(),
                {"-b", "2000000", "-r", "25", "-acodec", "libmp3lame", "-ar", "44100", "-ab", "128000", "-ac", "2"});
    return args;
}

struct RunResult {
    int status = -1;
    std::vector<std::string> lines;
};

// Runs the program on input with the options and output, keeping its input open until it ends.
inline RunResult RunFront(const std::string& input, const std::vector<std::string>& options, const std::string& output,
                          const std::vector<std::string>& env = {})
{
    std::vector<std::string> args = {"-i", input};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back(output);
    FrontProcess front(FrontProgram(), args, env);
    RunResult result;
    result.status = front.Wait(std::chrono::seconds(120));
    result.lines = front.Lines();
    return result;
}

// The names in a folder, hidden ones included, sorted.
inline std::vector<std::string> FolderNames(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// What a line gives after the prefix, or nothing.
inline std::optional<std::string> AfterPrefix(const std::string& line, const std::string& prefix)
{
    if (line.rfind(prefix, 0) != 0)
        return std::nullopt;
    return line.substr(prefix.size());
}
