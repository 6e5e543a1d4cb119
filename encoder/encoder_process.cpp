#include "encoder/encoder_process.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/encoder_console.h"
#include "encoder/progress_text.h"
#include "encoder/stream_join.h"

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

// The running ffmpeg processes, for the signal handler.
constexpr int kMaxChildren = 4;
volatile sig_atomic_t g_children[kMaxChildren] = {};

// Asked to end: ffmpeg, woken if paused, finishes its file and ends; the run then counts as failed.
// Without an ffmpeg the program simply ends.
void ForwardTermination(int sig)
{
    bool any = false;
    for (int i = 0; i < kMaxChildren; ++i) {
        const pid_t child = g_children[i];
        if (child > 0) {
            kill(child, kFfmpegWakeSignal);
            kill(child, kFfmpegEndSignal);
            any = true;
        }
    }
    if (any)
        return;
    signal(sig, SIG_DFL);
    raise(sig);
}

// Ends a child and whatever it started: each child leads a process group of its own, and a stand-in for ffmpeg
// (a script that runs it) would otherwise leave its ffmpeg running, holding the run's pipes open. Before the
// child has made its group, the child alone.
void KillChild(pid_t pid)
{
    if (kill(-pid, kFfmpegKillSignal) != 0)
        kill(pid, kFfmpegKillSignal);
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

// In a child between fork and exec: puts each descriptor of moves (from, to) at its number, open across
// exec. The sources are first moved above every target, so that no move overwrites a later source.
void PlaceDescriptors(const std::vector<std::pair<int, int>>& moves, std::vector<int>& scratch)
{
    for (size_t i = 0; i < moves.size(); ++i)
        scratch[i] = fcntl(moves[i].first, F_DUPFD_CLOEXEC, 64);
    for (size_t i = 0; i < moves.size(); ++i)
        dup2(scratch[i], moves[i].second);
}

}  // namespace

// The child ffmpeg processes and what the protocol knows about them.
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

    bool Start(const std::vector<FfmpegCommand>& commands, std::string& message)
    {
        if (commands.empty() || commands.size() > kMaxChildren) {
            message = "cannot start " + std::to_string(commands.size()) + " ffmpeg processes";
            return false;
        }
        const size_t n = commands.size();
        std::vector<Pipe> input(n), errors(n), exec_status(n), graph(n), feed(n), progress(n);
        // A picture encoded in two parts: each part writes to the join, which feeds the muxer in the first's place.
        std::optional<size_t> first_part, second_part;
        for (size_t i = 0; i < n; ++i)
            if (commands[i].continues >= 0 && static_cast<size_t>(commands[i].continues) < n &&
                commands[static_cast<size_t>(commands[i].continues)].feeds_fd >= 0) {
                first_part = static_cast<size_t>(commands[i].continues);
                second_part = i;
            }
        Pipe first_out, second_out;
        if (first_part && (!first_out.Open() || !second_out.Open())) {
            message = std::string("cannot make pipes: ") + std::strerror(errno);
            return false;
        }
        bool opened = true;
        for (size_t i = 0; opened && i < n; ++i) {
            opened = input[i].Open() && errors[i].Open() && exec_status[i].Open() && progress[i].Open() &&
                     (commands[i].graph_fd < 0 || graph[i].Open()) && (commands[i].feeds_fd < 0 || feed[i].Open());
            // A roomy pipe lets an encoder run on while the muxer waits for the other or for the processor
            // (a stop's file is cut to end together afterwards); where the system allows less, the pipe
            // keeps its size.
            if (opened && commands[i].feeds_fd >= 0)
                fcntl(feed[i].write, F_SETPIPE_SZ, kFeedPipeBytes);
        }
        if (!opened) {
            message = std::string("cannot make pipes: ") + std::strerror(errno);
            return false;
        }
        for (size_t i = 0; i < n; ++i) {
            const FfmpegCommand& command = commands[i];
            int out = command.feeds_fd >= 0 ? feed[i].write : progress[i].write;
            if (first_part == i)
                out = first_out.write;
            if (second_part == i)
                out = second_out.write;
            std::vector<std::pair<int, int>> moves = {{input[i].read, 0}, {out, 1}, {errors[i].write, 2}};
            if (command.graph_fd >= 0)
                moves.emplace_back(graph[i].read, command.graph_fd);
            if (command.progress_fd >= 0)
                moves.emplace_back(progress[i].write, command.progress_fd);
            if (i + 1 == n)
                for (size_t j = 0; j + 1 < n; ++j)
                    if (commands[j].feeds_fd >= 0)
                        moves.emplace_back(feed[j].read, commands[j].feeds_fd);
            std::vector<int> scratch(moves.size());
            std::vector<char*> argv;
            for (const std::string& a : command.args)
                argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            const pid_t parent = getpid();
            const pid_t pid = fork();
            if (pid < 0) {
                message = std::string("cannot start ffmpeg: ") + std::strerror(errno);
                Abandon();
                return false;
            }
            if (pid == 0) {
                // ffmpeg finishes its file and ends when this program is gone.
                // In its own process group, a paused ffmpeg left behind is woken by the system and ended.
                prctl(PR_SET_PDEATHSIG, kFfmpegEndSignal);
                if (getppid() != parent)
                    _exit(127);
                setpgid(0, 0);
                for (int sig : {SIGPIPE, SIGTERM, SIGINT, SIGHUP})
                    signal(sig, SIG_DFL);
                PlaceDescriptors(moves, scratch);
                execv(argv[0], argv.data());
                const int error = errno;
                [[maybe_unused]] ssize_t ignored = write(exec_status[i].write, &error, sizeof error);
                _exit(127);
            }
            exec_status[i].CloseWrite();
            int error = 0;
            ssize_t got;
            do
                got = read(exec_status[i].read, &error, sizeof error);
            while (got < 0 && errno == EINTR);
            if (got == sizeof error) {
                waitpid(pid, nullptr, 0);
                message = "cannot run \"" + command.args.front() + "\": " + std::strerror(error);
                Abandon();
                return false;
            }
            Child child;
            child.pid = pid;
            child.quit_key = command.takes_quit_key;
            child.keys = std::exchange(input[i].write, -1);
            child.errors = std::exchange(errors[i].read, -1);
            child.graph = std::exchange(graph[i].write, -1);
            child.progress = std::exchange(progress[i].read, -1);
            child.reports_progress = command.reports_progress;
            child.picture_seconds = command.picture_seconds;
            child.continues = command.continues;
            child.progress_offset = command.progress_offset;
            fcntl(child.keys, F_SETFL, O_NONBLOCK);
            children_.push_back(std::move(child));
            g_children[i] = pid;
        }
        if (first_part) {
            const std::string& output = settings_.output;
            const size_t slash = output.rfind('/');
            join_ = std::make_unique<StreamJoin>();
            if (!join_->Start(std::exchange(first_out.read, -1), std::exchange(second_out.read, -1),
                              std::exchange(feed[*first_part].write, -1),
                              slash == std::string::npos ? "." : output.substr(0, slash), message)) {
                Abandon();
                return false;
            }
        }
        return true;
    }

    void SendGraphs(const std::vector<std::string>& texts)
    {
        size_t next = 0;
        for (Child& child : children_) {
            if (child.graph < 0)
                continue;
            if (next < texts.size())
                WriteAll(child.graph, texts[next++]);  // a failure shows as ffmpeg's own error
            close(child.graph);
            child.graph = -1;
        }
    }

    void Abandon()
    {
        for (Child& child : children_)
            if (child.Running())
                KillChild(child.pid);
        for (Child& child : children_)
            Reap(child, true);
        for (int i = 0; i < kMaxChildren; ++i)
            g_children[i] = 0;
        children_.clear();
        CloseAll();
        if (join_) {
            join_->DropSecond();
            join_->Finish();
            join_.reset();
        }
    }

    int Finish()
    {
        SendGraphs({});
        Follow();
        const auto second_gave_pictures = [this] {
            return std::any_of(children_.begin(), children_.end(),
                               [](const Child& c) { return c.continues >= 0 && c.pictures != 0; });
        };
        const std::string join_error = join_ ? join_->Finish(second_gave_pictures()) : std::string();
        // ffmpeg ends with 255 after finishing its file on an interrupt; a part the stop left out was ended.
        const auto ended_well = [this](const Child& child) {
            return child.dropped || (WIFEXITED(child.status) && (WEXITSTATUS(child.status) == 0 ||
                                                                 (interrupted_ && WEXITSTATUS(child.status) == 255)));
        };
        const bool all_well = !children_.empty() && std::all_of(children_.begin(), children_.end(), ended_well);
        if (!abandoned_ && !failed_ && all_well && join_error.empty()) {
            complete_ = !stopping_ && !error_seen_ &&
                        std::all_of(children_.begin(), children_.end(),
                                    [](const Child& c) { return WIFEXITED(c.status) && WEXITSTATUS(c.status) == 0; });
            return 0;
        }
        // The reason is what the first command to fail said; the others were ended because of it.
        const Child* cause = nullptr;
        for (const Child& child : children_)
            if (!ended_well(child) && (!cause || child.ended_at < cause->ended_at))
                cause = &child;
        // A join that failed because an encoder did says less than the encoder.
        std::string reason = abandoned_                        ? "the run was abandoned: nobody follows it any more"
                             : !join_error.empty() && !failed_ ? join_error
                                                               : ErrorSummary(cause);
        // A muxer that failed first, its file never begun, because its inputs ended before their first
        // packet (ffmpeg says "EOF before ..."), was given nothing: the encoders had no picture and no sound
        // to write (a trim past the source's end). Encoders the run ended after it do not count.
        struct stat written = {};
        const bool muxer_got_nothing = cause && !cause->quit_key && children_.size() > 1 && !settings_.output.empty() &&
                                       std::all_of(children_.begin(), children_.end(),
                                                   [&](const Child& c) {
                                                       return &c == cause || c.ended_at > cause->ended_at ||
                                                              (WIFEXITED(c.status) && WEXITSTATUS(c.status) == 0);
                                                   }) &&
                                       std::any_of(cause->errors_seen.begin(), cause->errors_seen.end(),
                                                   [](const std::string& line) {
                                                       return line.find("EOF before") != std::string::npos;
                                                   }) &&
                                       (stat(settings_.output.c_str(), &written) != 0 || written.st_size == 0);
        if (!abandoned_ && muxer_got_nothing)
            reason = "nothing was converted: the output holds no picture and no sound";
        if (reason.empty() && cause) {
            const int status = cause->status;
            reason = WIFEXITED(status)
                         ? "ffmpeg ended with status " + std::to_string(WEXITSTATUS(status))
                         : "ffmpeg was ended by signal " + std::to_string(WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        }
        ReportError(settings_.failure + ": " + reason);
        return 1;
    }

    void Report(double seconds)
    {
        const std::optional<std::string> status = status_lines_.Next(seconds);
        if (!status)
            return;
        shown_ = seconds;
        if (status_open_)
            status_open_ = WriteAll(settings_.status_fd, *status);
    }
    double Shown() const { return shown_; }

    bool Complete() const { return complete_; }
    void ExpectOpeningErrors(const std::vector<std::string>& lines) { opening_errors_ = lines; }
    bool Stopped() const { return stopping_ && !abandoned_; }
    bool StoppedAtWork(size_t command) const
    {
        if (!Stopped() || command >= children_.size())
            return false;
        // A picture in two parts is at work while either part still is.
        return std::any_of(children_.begin(), children_.end(), [&](const Child& c) {
            return c.stopped_at_work && !c.dropped &&
                   (&c == &children_[command] || c.continues == static_cast<int>(command));
        });
    }

    ~Impl()
    {
        Abandon();
        CloseAll();
    }

private:
    // Bytes an encoder's output pipe to the muxer holds: tens of pictures, a minute of sound.
    static constexpr int kFeedPipeBytes = 1 << 20;

    struct Child {
        pid_t pid = -1;
        bool quit_key = true;
        int keys = -1;
        int errors = -1;
        int graph = -1;
        int progress = -1;  // its standard output and progress descriptor
        LineSplitter error_lines;
        LineSplitter progress_lines;
        bool reports_progress = true;
        double picture_seconds = 0;      // FfmpegCommand::picture_seconds
        int continues = -1;              // FfmpegCommand::continues
        double progress_offset = 0;      // FfmpegCommand::progress_offset
        bool dropped = false;            // a second part the stop ended unheard
        int64_t pictures = -1;           // the pictures its encoder has taken, when it reports them
        std::optional<double> furthest;  // the furthest of its streams, as it last reported
        std::optional<double> reached;   // the position it last reported, in seconds
        bool ended_alone = false;        // it reported its end before any stop: its input was done
        std::deque<std::string> errors_seen;
        bool reaped = false;
        int status = 0;
        int ended_at = 0;              // order in which the run saw the children end
        bool stopped_at_work = false;  // it had not ended when the quit key came
        bool begun = false;            // it has begun its output (its progress reports say so)
        bool quit_told = false;        // it has been given the quit key
        bool Running() const { return pid > 0 && !reaped; }
        // Ended, whether or not the run has collected it yet.
        bool Exited() const
        {
            if (!Running())
                return true;
            siginfo_t info = {};
            return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
        }
    };

    void CloseAll()
    {
        for (Child& child : children_)
            for (int* fd : {&child.keys, &child.errors, &child.graph, &child.progress})
                if (*fd >= 0) {
                    close(*fd);
                    *fd = -1;
                }
    }

    // Collects a child's end; without wait only one that has ended. True when it is collected.
    bool Reap(Child& child, bool wait)
    {
        if (child.pid <= 0 || child.reaped)
            return true;
        int status = 0;
        pid_t r;
        do
            r = waitpid(child.pid, &status, wait ? 0 : WNOHANG);
        while (r < 0 && errno == EINTR);
        if (r == 0)
            return false;
        child.reaped = true;
        child.status = status;
        child.ended_at = ++ended_count_;
        for (int i = 0; i < kMaxChildren; ++i)
            if (g_children[i] == child.pid)
                g_children[i] = 0;
        return true;
    }

    bool AllReaped() const
    {
        return std::all_of(children_.begin(), children_.end(), [](const Child& c) { return c.reaped; });
    }

    // A command that failed on its own (not stopped, not ended by the run) takes the others down with it:
    // the output could only be incomplete.
    void Ended(Child& child)
    {
        const bool well = WIFEXITED(child.status) && WEXITSTATUS(child.status) == 0;
        if (well || stopping_ || failed_)
            return;
        failed_ = true;
        for (Child& other : children_)
            if (other.Running()) {
                kill(other.pid, kFfmpegWakeSignal);
                KillChild(other.pid);
            }
    }

    // Runs the protocol until every ffmpeg has ended.
    void Follow()
    {
        bool keys_open = true;
        const auto reading = [this] {
            return std::any_of(children_.begin(), children_.end(), [](const Child& c) { return c.progress >= 0; });
        };
        while (reading() || !AllReaped()) {
            std::vector<pollfd> fds = {{keys_open ? settings_.keys_fd : -1, POLLIN, 0}};
            for (const Child& child : children_) {
                fds.push_back({child.errors, POLLIN, 0});
                fds.push_back({child.progress, POLLIN, 0});
            }
            int timeout = -1;
            if (deadline_) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline_ - Clock::now());
                timeout = static_cast<int>(std::max<int64_t>(0, left.count()));
            }
            // A stop waiting for the output to begin looks again shortly.
            QuitWhenReady();
            if (stopping_ && !quit_sent_ && !abandoned_)
                timeout = timeout < 0 ? 20 : std::min(timeout, 20);
            // A child whose error output has closed is collected as soon as it has ended.
            for (Child& child : children_)
                if (child.errors < 0 && !child.reaped) {
                    if (Reap(child, false))
                        Ended(child);
                    else
                        timeout = timeout < 0 ? 20 : std::min(timeout, 20);
                }
            if (!reading() && AllReaped())
                break;
            const int ready = poll(fds.data(), fds.size(), timeout);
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
            for (size_t i = 0; i < children_.size(); ++i) {
                Child& child = children_[i];
                if (fds[2 * i + 1].revents)
                    Drain(child.errors, child.error_lines, [&](const std::string& line) { ErrorLine(child, line); });
                if (fds[2 * i + 2].revents)
                    Drain(child.progress, child.progress_lines,
                          [&](const std::string& line) { Progress(child, line); });
            }
        }
        for (Child& child : children_)
            if (Reap(child, true) && !failed_)
                Ended(child);
    }

    std::string ErrorSummary(const Child* cause) const
    {
        std::string summary;
        const auto add = [&summary](const Child& child) {
            for (const std::string& line : child.errors_seen)
                summary += (summary.empty() ? "" : " | ") + line;
        };
        if (cause)
            add(*cause);
        if (summary.empty())
            for (const Child& child : children_)
                add(child);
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

    void Signal(int sig)
    {
        for (const Child& child : children_)
            if (child.Running()) {
                if (sig == kFfmpegKillSignal)
                    KillChild(child.pid);
                else
                    kill(child.pid, sig);
            }
    }

    void Key(char key)
    {
        switch (key) {
        case kEncoderPauseKey:
            if (!paused_ && !stopping_ && !children_.empty()) {
                Signal(kFfmpegHoldSignal);
                paused_ = true;
            }
            break;
        case kEncoderResumeKey:
            if (paused_) {
                Signal(kFfmpegWakeSignal);
                paused_ = false;
            }
            break;
        case kEncoderQuitKey:
            if (stopping_)
                break;
            stopping_ = true;
            for (Child& child : children_)
                child.stopped_at_work = !child.Exited();
            DropUnbegunPart();
            if (paused_) {
                Signal(kFfmpegWakeSignal);
                paused_ = false;
            }
            deadline_ = Clock::now() + std::chrono::milliseconds(settings_.stop_grace_ms);
            QuitWhenReady();
            break;
        default:
            break;
        }
    }

    // The encoders finish their streams; a muxer fed by them ends with its inputs. An encoder stopped before
    // it has begun its output (before its first picture or sound reached it) would give the muxer no stream
    // to open, and the run nothing but a failure. So each encoder hears the quit key once it has begun, which
    // a slow encoder (VP8's holds its first pictures back) does long before it gives its first packet; once the
    // muxer has begun the file, every encoder has. Past the grace the interrupt comes instead.
    void QuitWhenReady()
    {
        if (quit_sent_ || !stopping_ || abandoned_)
            return;
        struct stat output = {};
        const bool file_begun = children_.size() < 2 || settings_.output.empty() ||
                                (stat(settings_.output.c_str(), &output) == 0 && output.st_size > 0);
        bool all_told = true;
        for (Child& child : children_) {
            if (!child.quit_key || child.quit_told)
                continue;
            if (child.Running() && !(file_begun || interrupted_ || child.begun)) {
                all_told = false;
                continue;
            }
            if (child.Running())
                WriteAll(child.keys, kFfmpegQuitKey);
            child.quit_told = true;
        }
        quit_sent_ = all_told;
    }

    // A progress report's line from child: it has begun once its encoder has taken a picture (a slow encoder
    // may hold it back for a while: the quit key then drains it) or its output has reached past the start. The
    // bytes written say nothing: the header goes out before anything is encoded, and an encoder stopped then
    // leaves the muxer a stream without packets.
    static void Report(Child& child, const std::string& line)
    {
        for (const std::string_view key : {"frame=", "out_time_us="})
            if (line.rfind(key, 0) == 0 && std::strtoll(line.c_str() + key.size(), nullptr, 10) > 0)
                child.begun = true;
    }

    // The program that started the run is gone (its keys ended without 'q', or nobody reads the
    // status lines): nothing will take the output, so ffmpeg is ended at once.
    void GiveUp()
    {
        if (abandoned_)
            return;
        abandoned_ = true;
        stopping_ = true;
        Signal(kFfmpegKillSignal);
        deadline_.reset();
    }

    // A stop that ffmpeg does not finish in time: interrupt it (it still closes the file), then kill it.
    void Escalate()
    {
        if (!interrupted_) {
            interrupted_ = true;
            Signal(kFfmpegInterruptSignal);
            deadline_ = Clock::now() + std::chrono::milliseconds(settings_.stop_grace_ms * 3);
        } else {
            Signal(kFfmpegKillSignal);
            deadline_.reset();
        }
    }

    // Whether child counts toward the run's position: a second part once the first has come to its end, and once
    // it has given a picture (a source shorter than the probe said leaves it none).
    bool Counts(const Child& child) const
    {
        if (child.continues < 0)
            return true;
        return !child.dropped && child.pictures > 0 && children_[static_cast<size_t>(child.continues)].ended_alone;
    }

    // Whether the part that continues another is still waiting for the other to end.
    bool Waiting(const Child& child) const
    {
        return child.continues >= 0 && !children_[static_cast<size_t>(child.continues)].ended_alone;
    }

    // A stop before a picture's first part has ended keeps that part alone: the second part, which would join
    // on after a gap, is ended unheard.
    void DropUnbegunPart()
    {
        for (Child& child : children_) {
            if (!Waiting(child) || child.dropped)
                continue;
            child.dropped = true;
            child.quit_told = true;
            child.stopped_at_work = false;
            if (child.Running()) {
                kill(child.pid, kFfmpegWakeSignal);
                KillChild(child.pid);
            }
            if (join_)
                join_->DropSecond();
        }
    }

    // The run's position: where the stream that lags has got, of those still being encoded. A stop keeps every
    // stream up to there (a side-by-side run's file is cut to the encoder that lagged), so that is what is
    // shown; an encoder that came to its input's end by itself holds nothing back. Once all have, the run
    // is as far as the furthest. Nothing before every encoder has told where it is: one that has not is at the
    // start, or has failed before it began (a sound encoder's first report then would be the run's only one).
    std::optional<double> Reached() const
    {
        std::optional<double> lagging, furthest;
        for (const Child& child : children_) {
            if (!child.reports_progress || !Counts(child))
                continue;
            if (!child.reached && !child.ended_alone)
                return std::nullopt;
            const double reached = child.reached.value_or(0);
            if (child.reached)
                furthest = std::max(furthest.value_or(reached), reached);
            if (!child.ended_alone)
                lagging = std::min(lagging.value_or(reached), reached);
        }
        return furthest ? lagging.value_or(*furthest) : furthest;
    }

    void Progress(Child& child, const std::string& line)
    {
        Report(child, line);
        if (!child.reports_progress)
            return;
        if (IsProgressEnd(line)) {
            child.ended_alone = !stopping_;
            // Come to its input's end, it has encoded every stream to its end.
            if (child.ended_alone)
                child.reached = child.furthest;
        } else if (std::optional<double> seconds = ProgressSeconds(line)) {
            *seconds += child.progress_offset;
            child.furthest = *seconds;
            child.reached = child.picture_seconds > 0 && child.pictures >= 0
                                ? std::min(*seconds, static_cast<double>(child.pictures) * child.picture_seconds)
                                : *seconds;
        } else {
            if (const std::optional<int64_t> pictures = ProgressFrames(line))
                child.pictures = *pictures;
            return;
        }
        // No status line while paused; the printed time only ever rises.
        if (paused_)
            return;
        const std::optional<double> reached = Reached();
        const std::optional<std::string> status = reached ? status_lines_.Next(*reached) : std::nullopt;
        if (!status)
            return;
        shown_ = *reached;
        if (status_open_ && !WriteAll(settings_.status_fd, *status)) {
            status_open_ = false;  // nobody follows the run any more
            if (!stopping_)
                GiveUp();
        }
    }

    void ErrorLine(Child& child, const std::string& line)
    {
        const std::string clean = CleanMessage(line);
        if (clean.find_first_not_of(' ') == std::string::npos)
            return;
        // ffmpeg prints errors only (its log level): a damaged or cut input says so here. What opening the
        // source gives is no such error.
        const bool opening = std::find(opening_errors_.begin(), opening_errors_.end(), WithoutAddresses(line)) !=
                             opening_errors_.end();
        error_seen_ = error_seen_ || !opening;
        if (clean == "Conversion failed!")
            return;
        std::deque<std::string>& seen = child.errors_seen;
        if (!seen.empty() && seen.back() == clean)
            return;
        seen.push_back(clean);
        if (seen.size() > 3)
            seen.pop_front();
    }

    RunSettings settings_;
    std::vector<Child> children_;
    int ended_count_ = 0;
    bool paused_ = false;
    bool stopping_ = false;
    bool interrupted_ = false;
    bool quit_sent_ = false;
    bool abandoned_ = false;
    bool failed_ = false;
    bool status_open_ = true;
    bool error_seen_ = false;
    bool complete_ = false;
    StatusLines status_lines_;
    std::vector<std::string> opening_errors_;
    double shown_ = 0;  // the position the last status line showed
    std::optional<Clock::time_point> deadline_;
    std::unique_ptr<StreamJoin> join_;  // a picture encoded in two parts
};

EncoderProcess::EncoderProcess(RunSettings settings) : impl_(std::make_unique<Impl>(std::move(settings))) {}
EncoderProcess::~EncoderProcess() = default;
bool EncoderProcess::Start(const std::vector<std::string>& args, int graph_fd, std::string& message)
{
    return impl_->Start({FfmpegCommand{args, graph_fd, -1, true}}, message);
}
bool EncoderProcess::Start(const std::vector<FfmpegCommand>& commands, std::string& message)
{
    return impl_->Start(commands, message);
}
void EncoderProcess::SendGraph(const std::string& text)
{
    impl_->SendGraphs({text});
}
void EncoderProcess::SendGraphs(const std::vector<std::string>& texts)
{
    impl_->SendGraphs(texts);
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
bool EncoderProcess::Stopped() const
{
    return impl_->Stopped();
}
void EncoderProcess::ExpectOpeningErrors(const std::vector<std::string>& lines)
{
    impl_->ExpectOpeningErrors(lines);
}
void EncoderProcess::ReportReached(double seconds)
{
    impl_->Report(seconds);
}
double EncoderProcess::Shown() const
{
    return impl_->Shown();
}
bool EncoderProcess::StoppedAtWork(size_t command) const
{
    return impl_->StoppedAtWork(command);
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
