/*
 * Supports the real-conversion tests: the program folder gains links to the build's ffmpeg and
 * ffpresets, test clips are made by running ffmpeg on generated picture and tone, and the running
 * encoder is found as this process's grandchild.
 */
#include "tests/app/conversion_run_support.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>

#include "tests/encoder/front_process.h"
#include "tests/encoder/media_tools.h"

namespace fs = std::filesystem;

EncoderProgramFolder::EncoderProgramFolder()
{
    // The build's program directory comes from QVC_PROGRAM_DIR; symlinks, not copies, point at its
    // files.
    const fs::path built = std::getenv("QVC_PROGRAM_DIR");
    for (const char* name : {"ffmpeg", "ffpresets"})
        fs::create_symlink(built / name, fs::path(path()) / name);
}

std::string MakeClip(const TempDir& folder, const std::string& name, int seconds, const char* size)
{
    const std::string path = folder.file(name);
    const std::string d = std::to_string(seconds);
    const bool made = RunFfmpeg("-f lavfi -i testsrc=size=" + std::string(size) + ":rate=25:duration=" + d +
                                " -f lavfi -i sine=frequency=440:sample_rate=44100:duration=" + d +
                                " -c:v mpeg4 -q:v 4 -c:a mp2 " + ShellQuote(path));
    EXPECT_TRUE(made) << name;
    return made ? path : std::string();
}

pid_t RunningEncoder()
{
    // The encoder front is taken as this process's only child and the encoder as the front's only
    // child; -1 when no positive front pid is found.
    const pid_t front = OnlyChild(getpid());
    return front > 0 ? OnlyChild(front) : -1;
}
