#include "encoder_process.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <deque>
#include <optional>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "encoder_console.h"
#include "progress_text.h"

namespace encoder {
namespace {

using Clock = std::chrono::steady_clock;

// Toward ffmpeg: its own stop key on its standard input (it finishes the output file and ends), and
// the signals that hold, wake, interrupt and end it. The program's keys (kEncoderPauseKey...) are
// the engine's console protocol and arrive on our own standard input.
constexpr std::string_view kFfmpegQuitKey = "q";
constexpr int kFfmpegHoldSignal = SIGSTOP;
constexpr int kFfmpegWakeSignal = SIGCONT;
constexpr int kFfmpegInterruptSignal = SIGINT;
constexpr int kFfmpegEndSignal = SIGTERM;
constexpr int kFfmpegKillSignal = SIGKILL;

// The running ffmpeg, for the signal handler.
volatile sig_atomic_t g_child = 0;

// Asked to end: ffmpeg, woken if paused, finishes its file and ends; the run then counts as failed.
// Without an ffmpeg the program simply ends.
void ForwardTermination(int sig)
{
    const pid_t child = g_child;
    if (child > 0) {
        kill(child, kFfmpegWakeSignal);
        kill(child, kFfmpegEndSignal);
        return;
    }
    signal(sig, SIG_DFL);
    raise(sig);
}

bool WriteAll(int fd, std::string_view text)
{
    while (!text.empty()) {
        const ssize_t n = write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        text.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

struct Pipe {
    int read = -1;
    int write = -1;
    bool Open()
    {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0)
            return false;
        read = fds[0];
        write = fds[1];
        return true;
    }
    void CloseRead()
    {
        if (read >= 0)
            close(read);
        read = -1;
    }
    void CloseWrite()
    {
        if (write >= 0)
            close(write);
        write = -1;
    }
    ~Pipe()
    {
        CloseRead();
        CloseWrite();
    }
};

}  // namespace

// The child ffmpeg and what the protocol knows about it.
class EncoderProcess::Impl {
public:
    explicit Impl(RunSettings settings) : settings_(std::move(settings))
    {
        signal(SIGPIPE, SIG_IGN);
        struct sigaction action = {};
        action.sa_handler = ForwardTermination;
        sigemptyset(&action.sa_mask);
        for (int sig : {SIGTERM, SIGINT, SIGHUP})
            sigaction(sig, &action, nullptr);
    }

    bool Start(const std::vector<std::string>& args, int graph_fd, std::string& message)
    {
        Pipe input, progress, errors, exec_status, graph;
        if (!input.Open() || !progress.Open() || !errors.Open() || !exec_status.Open() ||
            (graph_fd >= 0 && !graph.Open())) {
            message = std::string("cannot make pipes: ") + std::strerror(errno);
            return false;
        }
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        const pid_t parent = getpid();
        pid_ = fork();
        if (pid_ < 0) {
            message = std::string("cannot start ffmpeg: ") + std::strerror(errno);
            return false;
        }
        if (pid_ == 0) {
            // ffmpeg finishes its file and ends when this program is gone.
            // In its own process group, a paused ffmpeg left behind is woken by the system and ended.
            prctl(PR_SET_PDEATHSIG, kFfmpegEndSignal);
            if (getppid() != parent)
                _exit(127);
            setpgid(0, 0);
            for (int sig : {SIGPIPE, SIGTERM, SIGINT, SIGHUP})
                signal(sig, SIG_DFL);
            dup2(input.read, 0);
            dup2(progress.write, 1);
            dup2(errors.write, 2);
            if (graph_fd >= 0) {
                if (graph.read == graph_fd)
                    fcntl(graph_fd, F_SETFD, 0);  // keep it open across exec
                else
                    dup2(graph.read, graph_fd);
            }
            execv(argv[0], argv.data());
            const int error = errno;
            [[maybe_unused]] ssize_t ignored = write(exec_status.write, &error, sizeof error);
            _exit(127);
        }
        exec_status.CloseWrite();
        int error = 0;
        ssize_t n;
        do
            n = read(exec_status.read, &error, sizeof error);
        while (n < 0 && errno == EINTR);
        if (n == sizeof error) {
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
            message = "cannot run \"" + args.front() + "\": " + std::strerror(error);
            return false;
        }
        g_child = pid_;
        keys_to_child_ = input.write;
        input.write = -1;
        progress_ = progress.read;
        progress.read = -1;
        errors_ = errors.read;
        errors.read = -1;
        graph_ = graph.write;
        graph.write = -1;
        fcntl(keys_to_child_, F_SETFL, O_NONBLOCK);
        return true;
    }

    void SendGraph(const std::string& text)
    {
        if (graph_ < 0)
            return;
        WriteAll(graph_, text);  // a failure shows as ffmpeg's own error
        close(graph_);
        graph_ = -1;
    }

    void Abandon()
    {
        if (pid_ <= 0)
            return;
        kill(pid_, kFfmpegKillSignal);
        while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
        }
        g_child = 0;
        pid_ = -1;
        CloseAll();
    }

    int Finish()
    {
        SendGraph({});
        const int status = Follow();
        const bool exited = WIFEXITED(status);
        const int code = exited ? WEXITSTATUS(status) : -1;
        // ffmpeg ends with 255 after finishing its file on an interrupt.
        if (!abandoned_ && exited && (code == 0 || (interrupted_ && code == 255))) {
            complete_ = code == 0 && !stopping_ && !error_seen_;
            return 0;
        }
        std::string reason = abandoned_ ? "the run was abandoned: nobody follows it any more" : ErrorSummary();
        if (reason.empty())
            reason = exited
                         ? "ffmpeg ended with status " + std::to_string(code)
                         : "ffmpeg was ended by signal " + std::to_string(WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        ReportError("encoding failed: " + reason);
        return 1;
    }

    bool Complete() const { return complete_; }

    ~Impl()
    {
        Abandon();
        CloseAll();
    }

private:
    void CloseAll()
    {
        for (int* fd : {&keys_to_child_, &progress_, &errors_, &graph_}) {
            if (*fd >= 0)
                close(*fd);
            *fd = -1;
        }
    }

    // Runs the protocol until ffmpeg has ended; returns its wait status.
    int Follow()
    {
        bool keys_open = true;
        while (progress_ >= 0 || errors_ >= 0) {
            pollfd fds[3] = {{keys_open ? settings_.keys_fd : -1, POLLIN, 0},
                             {progress_, POLLIN, 0},
                             {errors_, POLLIN, 0}};
            int timeout = -1;
            if (deadline_) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline_ - Clock::now());
                timeout = static_cast<int>(std::max<int64_t>(0, left.count()));
            }
            const int ready = poll(fds, 3, timeout);
            if (ready < 0 && errno != EINTR)
                break;
            if (deadline_ && Clock::now() >= *deadline_)
                Escalate();
            if (ready <= 0)
                continue;
            char buffer[4096];
            if (fds[0].revents) {
                const ssize_t n = read(settings_.keys_fd, buffer, sizeof buffer);
                if (n > 0) {
                    for (ssize_t i = 0; i < n; ++i)
                        Key(buffer[i]);
                } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
                    keys_open = false;
                    if (!stopping_)
                        GiveUp();
                }
            }
            if (fds[1].revents)
                Drain(progress_, progress_lines_, [this](const std::string& line) { Progress(line); });
            if (fds[2].revents)
                Drain(errors_, error_lines_, [this](const std::string& line) { ErrorLine(line); });
        }
        int status = 0;
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        g_child = 0;
        pid_ = -1;
        return status;
    }

    std::string ErrorSummary() const
    {
        std::string summary;
        for (const std::string& line : errors_seen_)
            summary += (summary.empty() ? "" : " | ") + line;
        return summary;
    }

    template <typename Handle>
    void Drain(int& fd, LineSplitter& lines, Handle handle)
    {
        char buffer[4096];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            return;
        std::string line;
        if (n > 0) {
            lines.Append(std::string_view(buffer, static_cast<size_t>(n)));
            while (lines.Next(line))
                handle(line);
            return;
        }
        line = lines.Rest();
        if (!line.empty())
            handle(line);
        close(fd);
        fd = -1;
    }

    void Key(char key)
    {
        switch (key) {
        case kEncoderPauseKey:
            if (!paused_ && !stopping_ && kill(pid_, kFfmpegHoldSignal) == 0)
                paused_ = true;
            break;
        case kEncoderResumeKey:
            if (paused_) {
                kill(pid_, kFfmpegWakeSignal);
                paused_ = false;
            }
            break;
        case kEncoderQuitKey:
            if (stopping_)
                break;
            stopping_ = true;
            if (paused_) {
                kill(pid_, kFfmpegWakeSignal);
                paused_ = false;
            }
            WriteAll(keys_to_child_, kFfmpegQuitKey);
            deadline_ = Clock::now() + std::chrono::milliseconds(settings_.stop_grace_ms);
            break;
        default:
            break;
        }
    }

    // The program that started the run is gone (its keys ended without 'q', or nobody reads the
    // status lines): nothing will take the output, so ffmpeg is ended at once.
    void GiveUp()
    {
        if (abandoned_)
            return;
        abandoned_ = true;
        stopping_ = true;
        kill(pid_, kFfmpegKillSignal);
        deadline_.reset();
    }

    // A stop that ffmpeg does not finish in time: interrupt it (it still closes the file), then kill it.
    void Escalate()
    {
        if (!interrupted_) {
            interrupted_ = true;
            kill(pid_, kFfmpegInterruptSignal);
            deadline_ = Clock::now() + std::chrono::milliseconds(settings_.stop_grace_ms * 3);
        } else {
            kill(pid_, kFfmpegKillSignal);
            deadline_.reset();
        }
    }

    void Progress(const std::string& line)
    {
        const std::optional<double> seconds = ProgressSeconds(line);
        // No status line while paused; the printed time only ever rises.
        if (!seconds || paused_)
            return;
        const std::optional<std::string> status = status_lines_.Next(*seconds);
        if (!status)
            return;
        if (status_open_ && !WriteAll(settings_.status_fd, *status)) {
            status_open_ = false;  // nobody follows the run any more
            if (!stopping_)
                GiveUp();
        }
    }

    void ErrorLine(const std::string& line)
    {
        const std::string clean = CleanMessage(line);
        if (clean.find_first_not_of(' ') == std::string::npos)
            return;
        // ffmpeg prints errors only (its log level): a damaged or cut input says so here.
        error_seen_ = true;
        if (clean == "Conversion failed!")
            return;
        if (!errors_seen_.empty() && errors_seen_.back() == clean)
            return;
        errors_seen_.push_back(clean);
        if (errors_seen_.size() > 3)
            errors_seen_.pop_front();
    }

    RunSettings settings_;
    pid_t pid_ = -1;
    int graph_ = -1;
    int keys_to_child_ = -1;
    int progress_ = -1;
    int errors_ = -1;
    LineSplitter progress_lines_;
    LineSplitter error_lines_;
    std::deque<std::string> errors_seen_;
    bool paused_ = false;
    bool stopping_ = false;
    bool interrupted_ = false;
    bool abandoned_ = false;
    bool status_open_ = true;
    bool error_seen_ = false;
    bool complete_ = false;
    StatusLines status_lines_;
    std::optional<Clock::time_point> deadline_;
};

EncoderProcess::EncoderProcess(RunSettings settings) : impl_(std::make_unique<Impl>(std::move(settings))) {}
EncoderProcess::~EncoderProcess() = default;
bool EncoderProcess::Start(const std::vector<std::string>& args, int graph_fd, std::string& message)
{
    return impl_->Start(args, graph_fd, message);
}
void EncoderProcess::SendGraph(const std::string& text)
{
    impl_->SendGraph(text);
}
void EncoderProcess::Abandon()
{
    impl_->Abandon();
}
int EncoderProcess::Finish()
{
    return impl_->Finish();
}
bool EncoderProcess::Complete() const
{
    return impl_->Complete();
}

void ReportError(const std::string& message)
{
    const std::string line = "Error: " + CleanMessage(message) + "\n";
    WriteAll(2, line);
}

void WriteStatus(const std::string& line)
{
    WriteAll(1, line);
}

}  // namespace encoder
