#pragma once
// A temporary program folder whose "ffmpeg" is the tests' fake encoder (see fake_encoder.cpp).

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

class FakeEncoderFolder {
public:
    // Installs the fake with its command list and makes the folder the program folder.
    explicit FakeEncoderFolder(const std::string& commands = "");
    ~FakeEncoderFolder();

    void SetCommands(const std::string& commands) const;
    std::string Program() const { return dir.file("ffmpeg"); }
    // What the last run of the fake recorded.
    std::vector<std::string> Args() const;
    std::string StdinBytes() const;
    // The process id of the last run, 0 until it has started.
    int Pid() const;

    TempDir dir;
};

// Polls the condition every 10 ms; false when it did not hold within the time.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = std::chrono::seconds(10));

// Whether a process with this id still exists and is not a zombie.
bool ProcessAlive(int pid);
