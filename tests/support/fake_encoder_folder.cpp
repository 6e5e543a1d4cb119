/*
 * Puts the fake encoder into a temporary folder as "ffmpeg", makes that folder the program folder
 * while the object lives, and reads back the files the fake writes on each run. WaitUntil polls a
 * condition against a steady clock, and ProcessAlive reads the process's state from /proc.
 */
#include "tests/support/fake_encoder_folder.h"

#include <filesystem>
#include <sstream>
#include <thread>

#include "common/app_path.h"

FakeEncoderFolder::FakeEncoderFolder(const std::string& commands)
{
    std::filesystem::copy_file(FAKE_ENCODER_PATH, Program());
    SetCommands(commands);
    SetAppPathOverride(dir.path());
}

FakeEncoderFolder::~FakeEncoderFolder()
{
    SetAppPathOverride("");
}

void FakeEncoderFolder::SetCommands(const std::string& commands) const
{
    dir.write("fake_encoder.cfg", commands);
    std::error_code ec;
    // Clearing the last run's records means Args, StdinBytes and Pid show only the next run; ec
    // keeps a missing file from being an error.
    for (const char* name : {"fake_encoder.args", "fake_encoder.stdin", "fake_encoder.pid"})
        std::filesystem::remove(dir.file(name), ec);
}

std::vector<std::string> FakeEncoderFolder::Args() const
{
    std::vector<std::string> args;
    std::istringstream in(ReadWholeFile(dir.file("fake_encoder.args")));
    for (std::string line; std::getline(in, line);)
        args.push_back(line);
    return args;
}

std::string FakeEncoderFolder::StdinBytes() const
{
    return ReadWholeFile(dir.file("fake_encoder.stdin"));
}

int FakeEncoderFolder::Pid() const
{
    const std::string text = ReadWholeFile(dir.file("fake_encoder.pid"));
    // An empty text means the fake has not written its id yet; the fake renames a finished
    // temporary file into place, so a partial number is not read.
    return text.empty() ? 0 : std::stoi(text);
}

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

bool ProcessAlive(int pid)
{
    const std::string stat = ReadWholeFile("/proc/" + std::to_string(pid) + "/stat");
    if (stat.empty())
        return false;
    const auto paren = stat.rfind(')');
    // The state letter sits two places after the last ')', which ends the command name even when
    // the name holds parentheses; "42 (ffmpeg) Z" counts as not alive.
    return paren == std::string::npos || paren + 2 >= stat.size() || stat[paren + 2] != 'Z';
}
