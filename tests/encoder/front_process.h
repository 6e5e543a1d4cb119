#pragma once
// Runs the encoder program the way a conversion task does: arguments as a vector, keystrokes on a pipe to
// its standard input, standard output and standard error read together as lines.

#include <sys/types.h>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

class FrontProcess {
public:
    // Starts program with args; extra_env entries ("NAME=value") are added to the environment.
    FrontProcess(const std::string& program, const std::vector<std::string>& args,
                 const std::vector<std::string>& extra_env = {});
    ~FrontProcess();
    FrontProcess(const FrontProcess&) = delete;
    FrontProcess& operator=(const FrontProcess&) = delete;

    void Send(char key);
    void CloseInput();
    // The next output line, or nothing when the output ended or the time ran out.
    std::optional<std::string> ReadLine(std::chrono::milliseconds timeout);
    // Waits for the end (reading and keeping the rest of the output); the exit status, or -1 on timeout.
    int Wait(std::chrono::milliseconds timeout);
    // All lines read so far.
    const std::vector<std::string>& Lines() const { return lines_; }

    pid_t pid() const { return pid_; }
    // The ffmpeg the program started (its only child), or -1.
    pid_t Child() const;

private:
    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    std::string pending_;
    bool ended_ = false;
    std::vector<std::string> lines_;
};

// From /proc: the only (or first) child of a process's main thread, or -1.
pid_t OnlyChild(pid_t parent);
// From /proc: every child of a process's main thread.
std::vector<pid_t> ChildrenOf(pid_t parent);

// From /proc: a process's state letter ('R', 'S', 'T' ...) and its CPU time in clock ticks.
char ProcessState(pid_t pid);
long ProcessCpuTicks(pid_t pid);
