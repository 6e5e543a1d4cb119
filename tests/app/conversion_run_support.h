#pragma once
// Real conversions in GUI tests: a program folder with the build's encoder front, clips generated
// at test time, the end-of-queue text and the bound a run must end within.

#include <sys/types.h>
#include <QString>
#include <string>

#include "tests/app/test_program_folder.h"
#include "tests/support/temp_dir.h"

inline const QString kAllFinished = QStringLiteral("All conversion tasks have been finished.");
constexpr int kRunLimitMs = 60000;

// The test program folder with the build's encoder front and presets beside the skin and tables.
class EncoderProgramFolder : public TestProgramFolder {
public:
    EncoderProgramFolder();
};

// A clip of seconds of test picture and tone in the folder; empty (and a test failure) when it
// could not be made.
std::string MakeClip(const TempDir& folder, const std::string& name, int seconds, const char* size = "320x240");

// The encoder the running conversion started (the encoder front's child), or -1.
pid_t RunningEncoder();
