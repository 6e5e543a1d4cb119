/*
 * Starts a program with one pipe to its standard input and one carrying its standard output and
 * error, then reads that output as lines and reaps the process. The constructor forks and execs.
 * Send and CloseInput feed the input pipe. ReadLine buffers raw bytes in pending_, cuts lines,
 * keeps each in lines_ and sets ended_ at end of file. Wait drains output through ReadLine before
 * it polls waitpid, and the destructor closes input, waits, then kills. The free functions read
 * /proc for a process's children, state letter and CPU time.
 */
#include "tests/encoder/front_process.h"

#include <csignal>
#include <cstring>
#include <fstream>
#include <sstream>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

FrontProcess::FrontProcess(const std::string& program, const std::vector<std::string>& args,
                           const std::vector<std::string>& extra_env)
{
    int in[2], out[2];
    // O_CLOEXEC keeps the parent's pipe ends out of the new program; dup2 clears the flag on the
    // copies at 0, 1 and 2, so those are the ones that survive exec.
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0)
        return;
    // The strings are copied into vectors that live through fork, so envp and argv point at live
    // buffers; the extra entries go after the inherited ones.
    std::vector<std::string> env_storage;
    for (char** e = environ; *e; ++e)
        env_storage.emplace_back(*e);
    env_storage.insert(env_storage.end(), extra_env.begin(), extra_env.end());
    std::vector<char*> envp, argv;
    for (std::string& e : env_storage)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> all_args = {program};
    all_args.insert(all_args.end(), args.begin(), args.end());
    for (std::string& a : all_args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
        // Standard output and standard error share one pipe, so their lines arrive interleaved in
        // the order they were written.
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(out[1], 2);
        execve(program.c_str(), argv.data(), envp.data());
        // Reached only when execve fails; Wait then reports 127.
        _exit(127);
    }
    // The parent closes the child's ends, so a read sees end of file once every holder of the
    // write end has closed it.
    close(in[0]);
    close(out[1]);
    input_ = in[1];
    output_ = out[0];
}

FrontProcess::~FrontProcess()
{
    CloseInput();
    // Input is closed first so a program reading its standard input to the end can finish; if Wait
    // returns -1 after 30 seconds, the child is killed and reaped.
    if (pid_ > 0 && Wait(std::chrono::seconds(30)) == -1) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (output_ >= 0)
        close(output_);
}

void FrontProcess::Send(char key)
{
    if (input_ >= 0) {
        // With SIGPIPE ignored, writing to a child that has exited fails with an error instead of
        // ending the test process; the result is discarded.
        signal(SIGPIPE, SIG_IGN);
        [[maybe_unused]] ssize_t n = write(input_, &key, 1);
    }
}

void FrontProcess::CloseInput()
{
    if (input_ >= 0)
        close(input_);
    // Resetting to -1 makes a second call, such as the destructor's, skip close.
    input_ = -1;
}

std::optional<std::string> FrontProcess::ReadLine(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // Either CR or LF ends a line, so a CR CR LF ending leaves empty pieces, which are
        // dropped; progress lines redrawn with a lone CR come out one by one.
        const size_t end = pending_.find_first_of("\r\n");
        if (end != std::string::npos) {
            std::string line = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            if (line.empty())
                continue;
            lines_.push_back(line);
            return line;
        }
        // After end of file, any unterminated remainder is handed out as the last line.
        if (ended_) {
            if (pending_.empty())
                return std::nullopt;
            lines_.push_back(pending_);
            return std::exchange(pending_, {});
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                                std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return std::nullopt;
        pollfd p{output_, POLLIN, 0};
        // A timeout or an interrupted poll loops back to the deadline check; a hang-up also wakes
        // poll, and read then returns 0.
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0)
            continue;
        char buffer[4096];
        const ssize_t n = read(output_, buffer, sizeof buffer);
        // A read error is treated the same as end of file.
        if (n <= 0)
            ended_ = true;
        else
            pending_.append(buffer, static_cast<size_t>(n));
    }
}

int FrontProcess::Wait(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // Reading while the child runs keeps the output pipe drained and records every line in lines_.
    while (!ended_ && std::chrono::steady_clock::now() < deadline)
        ReadLine(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()));
    // A zero timeout collects the lines still buffered in pending_.
    while (ReadLine(std::chrono::milliseconds(0))) {
    }
    // Output can end before the process has exited, so waitpid is polled every 10 ms until the
    // same deadline.
    for (;;) {
        int status = 0;
        const pid_t r = waitpid(pid_, &status, WNOHANG);
        if (r == pid_) {
            pid_ = -1;
            // Death by a signal is reported as 128 plus its number, as shells do: SIGKILL (9)
            // gives 137.
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        if (r < 0 || std::chrono::steady_clock::now() >= deadline)
            return -1;
        usleep(10000);
    }
}

pid_t FrontProcess::Child() const
{
    return OnlyChild(pid_);
}

std::vector<pid_t> ChildrenOf(pid_t parent)
{
    // The children file lists, separated by spaces, the PIDs of children that this one thread
    // started.
    std::ifstream in("/proc/" + std::to_string(parent) + "/task/" + std::to_string(parent) + "/children");
    std::vector<pid_t> children;
    for (pid_t child; in >> child;)
        children.push_back(child);
    return children;
}

pid_t OnlyChild(pid_t parent)
{
    std::ifstream in("/proc/" + std::to_string(parent) + "/task/" + std::to_string(parent) + "/children");
    // When no child is listed, extraction fails and child keeps -1.
    pid_t child = -1;
    in >> child;
    return child;
}

namespace {

// The fields after the command name in /proc/<pid>/stat.
std::vector<std::string> StatFields(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> fields;
    // The name in parentheses may itself contain spaces or ')', so the last ')' marks where the
    // fields start.
    const size_t close = text.rfind(')');
    if (close == std::string::npos)
        return fields;
    std::istringstream rest(text.substr(close + 1));
    std::string f;
    while (rest >> f)
        fields.push_back(f);
    return fields;
}

}  // namespace

char ProcessState(pid_t pid)
{
    const auto f = StatFields(pid);
    // The state letter is the first field after the name; '?' when the stat file could not be
    // read.
    return f.empty() ? '?' : f[0][0];
}

long ProcessCpuTicks(pid_t pid)
{
    const auto f = StatFields(pid);
    // utime and stime are fields 14 and 15 of the whole line; 12 and 13 after the name.
    return f.size() > 12 ? std::stol(f[11]) + std::stol(f[12]) : -1;
}
