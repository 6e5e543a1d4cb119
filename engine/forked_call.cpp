/*
 * Runs a function in a forked child and brings back its string result through a close-on-exec
 * pipe. The child resets the crash signals, sends its standard output and error to /dev/null,
 * closes every other descriptor, writes the result and leaves with _exit. The parent polls the
 * pipe until end of file or the deadline, kills the child when the pipe never reached its end, and
 * reaps it on every path. The result counts only when end of file was seen and the child exited
 * with status 0. A timeout, a signal or any other status becomes a failure text instead.
 */
#include "engine/forked_call.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

// Set by the sanitizers' runtime when one is linked: the hook it runs before ending the process on a
// report (a fuzzer records its input there). Null otherwise.
extern "C" void __sanitizer_set_death_callback(void (*callback)()) __attribute__((weak));

namespace {

// Loops because write may take only part of the string, and an interrupted write is retried. Any
// other error or a zero-byte write ends the child with status 3, which the parent reports as
// "ended with status 3".
void WriteAll(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            _exit(3);
        done += static_cast<size_t>(n);
    }
}

[[noreturn]] void RunChild(const std::function<std::string()>& work, int answer_fd)
{
    // Set back to default so that a crash in the work ends the child by that signal, which the
    // parent then names, instead of running a handler inherited through fork.
    for (int crash : {SIGSEGV, SIGBUS, SIGABRT, SIGILL, SIGFPE, SIGTRAP, SIGALRM, SIGPIPE})
        std::signal(crash, SIG_DFL);
    // Clears a death hook that the child inherited through fork, so it does not run for a report
    // made in the child.
    if (__sanitizer_set_death_callback)
        __sanitizer_set_death_callback(nullptr);
    if (answer_fd <= STDERR_FILENO)  // the parent had no standard files: keep the pipe clear of them
        answer_fd = fcntl(answer_fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    // When /dev/null cannot be opened, standard output and error stay as they were inherited.
    const int null_fd = open("/dev/null", O_RDWR | O_CLOEXEC);
    if (null_fd >= 0) {
        dup2(null_fd, STDOUT_FILENO);
        dup2(null_fd, STDERR_FILENO);
    }
    // A child that stalls until it is killed must not keep the parent's pipes (an encoder's input,
    // another task's output) open meanwhile.
    close_range(STDERR_FILENO + 1, static_cast<unsigned>(answer_fd) - 1, 0);
    // Together with the call before it, this closes every descriptor above standard error except
    // the answer pipe; ~0u reaches the highest number.
    close_range(static_cast<unsigned>(answer_fd) + 1, ~0u, 0);
    WriteAll(answer_fd, work());
    _exit(0);
}

// Truncates to tenths: 15000 ms gives "15 s", and 2750 ms gives "2" + "." + "7" (750 / 100) + "
// s".
std::string SecondsText(std::chrono::milliseconds limit)
{
    const auto ms = limit.count();
    return std::to_string(ms / 1000) + (ms % 1000 ? "." + std::to_string(ms % 1000 / 100) : "") + " s";
}

}  // namespace

bool CallInForkedChild(const std::function<std::string()>& work, std::chrono::milliseconds limit, std::string& answer,
                       std::string& failure)
{
    // Both are cleared first, so a failure leaves answer empty and a success leaves failure empty.
    answer.clear();
    failure.clear();
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        failure = std::string("no pipe: ") + std::strerror(errno);
        return false;
    }
    const pid_t pid = fork();
    if (pid < 0) {
        failure = std::string("no child process: ") + std::strerror(errno);
        close(fds[0]);
        close(fds[1]);
        return false;
    }
    if (pid == 0) {
        close(fds[0]);
        RunChild(work, fds[1]);
    }
    // The parent's copy of the write end must be closed, or read would never see end of file while
    // the child is still open on it.
    close(fds[1]);

    const auto deadline = std::chrono::steady_clock::now() + limit;
    bool ended = false, timed_out = false;
    std::string bytes;
    char buffer[16384];
    while (!ended) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                                std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timed_out = true;
            break;
        }
        pollfd watched{fds[0], POLLIN, 0};
        // Waits at most one second at a time, so the deadline is checked again at least once a
        // second.
        const int ready = poll(&watched, 1, static_cast<int>(std::min<int64_t>(left.count(), 1000)));
        // A poll error other than an interruption leaves the loop with ended still false, so the
        // child is killed below.
        if (ready < 0 && errno != EINTR)
            break;
        if (ready <= 0)
            continue;
        // A result of 0 is end of file, after the child has closed its end by exiting. A read
        // error other than EINTR also ends the loop and counts as ended.
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n > 0)
            bytes.append(buffer, static_cast<size_t>(n));
        else if (n == 0 || errno != EINTR)
            ended = true;
    }
    close(fds[0]);
    // Killed only when the pipe never closed, which happens after a timeout or a poll error.
    if (!ended)
        kill(pid, SIGKILL);
    int status = 0;
    // Reaped on every path so that no zombie remains; retried when interrupted.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (timed_out) {
        failure = "gave no answer within " + SecondsText(limit);
        return false;
    }
    // Tested after the timeout, so a child killed for running late is reported as late rather than
    // as signal 9.
    if (WIFSIGNALED(status)) {
        failure = "ended by signal " + std::to_string(WTERMSIG(status));
        return false;
    }
    if (!ended || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        failure = "ended with status " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        return false;
    }
    answer = std::move(bytes);
    return true;
}
