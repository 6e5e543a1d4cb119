/*
 * Runs a child program with its standard input on one pipe and its standard output and error on
 * another, and watches it from a reader thread. create opens the pipes and a stop event, spawns
 * the child and starts reader_thread. That thread drains output into lines for on_output_line,
 * reaps the child, calls on_finished and wakes ended_. close signals the stop event and joins the
 * thread; shutdown first writes a quit text and waits on ended_. state_mutex_ guards the
 * descriptors and pid shared by write, create and the reader.
 */
#include "engine/process.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>

// The child is given this process's environment through posix_spawn.
extern char** environ;

namespace lumcore {

namespace {

// While output still flows, each poll timeout is also a chance to check whether the child has
// exited.
constexpr int kPollIntervalMs = 100;
// Once the output has ended the child is about to exit: it is looked for often, so that the end of
// a run (and the next item of a queue) follows at once.
constexpr int kExitPollIntervalMs = 2;

// A write to an encoder that has ended must fail with EPIPE, not end the program.
void IgnoreSigpipe()
{
    // call_once makes the change happen once, however many objects are built and on whatever
    // threads.
    static std::once_flag once;
    std::call_once(once, [] { std::signal(SIGPIPE, SIG_IGN); });
}

// Resetting to -1 makes a second call a no-op, so cleanup paths may close the same descriptor
// twice.
void CloseFd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

bool SetNonBlocking(int fd)
{
    const int flags = fcntl(fd, F_GETFL);
    return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

// Returns the pid when reaped, 0 under WNOHANG while the child still runs, or -1 on an error other
// than an interrupt.
pid_t WaitChild(pid_t pid, int& status, int options)
{
    pid_t r;
    do
        r = waitpid(pid, &status, options);
    while (r < 0 && errno == EINTR);
    return r;
}

// Starts the program with the pipes as its standard streams; 0 on failure.
pid_t Spawn(const std::vector<std::string>& argv, int child_stdin, int child_stdout)
{
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    if (posix_spawn_file_actions_init(&actions) != 0)
        return 0;
    if (posix_spawnattr_init(&attr) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return 0;
    }
    posix_spawn_file_actions_adddup2(&actions, child_stdin, STDIN_FILENO);
    // Standard output and error share one pipe, so the reader sees both in the order they were
    // written.
    posix_spawn_file_actions_adddup2(&actions, child_stdout, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, child_stdout, STDERR_FILENO);

    // This process ignores SIGPIPE, and an ignored disposition survives exec: the child gets the
    // default back and no blocked signals.
    sigset_t defaults, mask;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigemptyset(&mask);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setsigmask(&attr, &mask);
    // A session of its own: the child and whatever it starts form one process group.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    pid_t pid = 0;
    // posix_spawn, not posix_spawnp: argv[0] is used as a path as it stands.
    const int rc = posix_spawn(&pid, argv[0].c_str(), &actions, &attr, args.data(), environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : 0;
}

}  // namespace

Process::Process()
{
    IgnoreSigpipe();
}

Process::~Process()
{
    // The derived part is gone: no handler may run any more.
    handlers_enabled_ = false;
    close();
}

bool Process::create(const std::vector<std::string>& argv)
{
    // A joinable thread cannot join itself, so a handler on the reader thread is refused.
    if (running() || reader_.get_id() == std::this_thread::get_id())
        return false;
    // Joins the previous run's finished thread; assigning over a joinable std::thread would end
    // the program.
    close();
    if (argv.empty() || argv[0].empty())
        return false;

    int out[2] = {-1, -1};
    int in[2] = {-1, -1};
    int stop = -1;
    auto fail = [&] {
        for (int* fd : {&out[0], &out[1], &in[0], &in[1], &stop})
            CloseFd(*fd);
        return false;
    };
    // Close-on-exec everywhere: other tasks' encoders must not inherit these pipes.
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(in, O_CLOEXEC) != 0)
        return fail();
    stop = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    // Non-blocking reads let drain empty the pipe until EAGAIN; non-blocking writes keep write
    // from hanging when the child stops reading.
    if (stop < 0 || !SetNonBlocking(out[0]) || !SetNonBlocking(in[1]))
        return fail();

    const pid_t pid = Spawn(argv, in[0], out[1]);
    // The parent drops the child's ends, or the output pipe would never report its end while this
    // process held a write end.
    CloseFd(in[0]);
    CloseFd(out[1]);
    if (pid == 0)
        return fail();

    {
        std::lock_guard lock(state_mutex_);
        pid_ = pid;
        stdin_writer_ = in[1];
        stdout_reader_ = out[0];
        stop_event_ = stop;
        run_ended_ = false;
        exited_ok_ = false;
        running_ = true;
    }
    try {
        reader_ = std::thread(&Process::reader_thread, this);
    } catch (const std::system_error&) {
        // Nobody would watch this child: end it now.
        kill(-pid, SIGKILL);
        int status = 0;
        WaitChild(pid, status, 0);
        std::lock_guard lock(state_mutex_);
        release_handles();
        CloseFd(stop_event_);
        // Marked ended so a later shutdown does not wait for a run that never began.
        run_ended_ = true;
        return false;
    }
    return true;
}

void Process::close()
{
    if (reader_.joinable()) {
        // Called from a handler on the reader thread: joining would deadlock, so the thread is
        // left to end by itself.
        if (reader_.get_id() == std::this_thread::get_id())
            return;
        const uint64_t one = 1;
        // Any count written to the eventfd makes it readable and wakes the reader's poll.
        [[maybe_unused]] ssize_t n = ::write(stop_event_, &one, sizeof one);
        reader_.join();
    }
    std::lock_guard lock(state_mutex_);
    // The stop event is closed only after the join, because the reader polls it until it leaves.
    CloseFd(stop_event_);
}

void Process::shutdown(std::string_view quit, std::chrono::milliseconds grace)
{
    if (running()) {
        write(quit.data(), quit.size());
        std::unique_lock lock(state_mutex_);
        // Returns early once the reader has finished on_finished; otherwise close kills what
        // remains after grace.
        ended_.wait_for(lock, grace, [this] { return run_ended_; });
    }
    close();
}

int64_t Process::write(const void* bytes, size_t count)
{
    std::lock_guard lock(state_mutex_);
    // Holding the lock keeps release_handles from closing the descriptor during the write.
    if (!running_ || stdin_writer_ < 0 || count == 0)
        return 0;
    ssize_t n;
    do
        n = ::write(stdin_writer_, bytes, count);
    while (n < 0 && errno == EINTR);
    // A full pipe (EAGAIN) or a closed one (EPIPE) gives 0.
    return n < 0 ? 0 : n;
}

void Process::reader_thread()
{
    // Text left unfinished by a previous run must not prefix this run's first line.
    line_.clear();
    bool at_end = false;
    bool reaped = false;
    int status = 0;
    for (;;) {
        if (!at_end)
            at_end = !drain();
        // A descriptor of -1 is skipped by poll, so an ended pipe stops waking it with POLLHUP and
        // only the stop event and timeout remain.
        pollfd fds[2] = {{at_end ? -1 : stdout_reader_, POLLIN, 0}, {stop_event_, POLLIN, 0}};
        if (poll(fds, 2, at_end ? kExitPollIntervalMs : kPollIntervalMs) < 0 && errno != EINTR)
            break;
        if (fds[1].revents & POLLIN)
            break;  // stop requested: leave without draining
        const pid_t r = WaitChild(pid_, status, WNOHANG);
        if (r == pid_) {
            reaped = true;
            // Picks up output written between the last read and the exit.
            if (!at_end)
                drain();
            break;
        }
        if (r < 0)
            break;
    }
    const bool ended_by_itself = reaped;
    // Left the loop without reaping (stop request, poll or wait error): kill the group and wait
    // for it.
    if (!reaped) {
        kill(-pid_, SIGKILL);
        WaitChild(pid_, status, 0);
    }
    exited_ok_ = ended_by_itself && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    {
        std::lock_guard lock(state_mutex_);
        // Released before on_finished, so running() already reads false inside the handler.
        release_handles();
    }
    if (handlers_enabled_)
        on_finished();
    {
        std::lock_guard lock(state_mutex_);
        // Set after on_finished so shutdown's wait also covers the handler.
        run_ended_ = true;
    }
    ended_.notify_all();
}

bool Process::drain()
{
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(stdout_reader_, buffer, sizeof buffer);
        if (n > 0) {
            deliver(buffer, static_cast<size_t>(n));
            continue;
        }
        if (n == 0)
            return false;
        if (errno == EINTR)
            continue;
        // EAGAIN means the pipe is empty for now and reading may go on; any other error ends the
        // output.
        return errno == EAGAIN || errno == EWOULDBLOCK;
    }
}

void Process::deliver(const char* bytes, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        const char c = bytes[i];
        // A CR ends a line too, so progress rewritten in place arrives line by line; CRLF's empty
        // middle line is skipped.
        if (c == '\n' || c == '\r') {
            if (!line_.empty()) {
                if (handlers_enabled_)
                    on_output_line(line_);
                line_.clear();
            }
        } else {
            line_ += c;
        }
    }
}

void Process::release_handles()
{
    CloseFd(stdin_writer_);
    CloseFd(stdout_reader_);
    pid_ = 0;
    running_ = false;
}

}  // namespace lumcore
