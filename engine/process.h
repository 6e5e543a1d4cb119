#pragma once
// A child program with its standard input and output on pipes. A reader thread of the object
// cuts the child's output (standard error included) into lines and reports them, then the end.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <sys/types.h>

namespace lumcore {

class OutStream {
public:
    virtual ~OutStream() = default;
    // Returns the number of bytes written.
    virtual int64_t write(const void* bytes, size_t count) = 0;
};

class Process : public OutStream {
public:
    Process();
    ~Process() override;
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    // Starts the program at argv[0] (a path, not searched) in a session of its own. False with
    // nothing started when a child still runs, the program cannot be started, or when called
    // from this object's own reader thread.
    bool create(const std::vector<std::string>& argv);

    // True from a successful create until the reader thread has released the child.
    bool running() const { return running_.load(); }

    // Ends the reader thread and releases the pipes. A child that still runs is killed with its
    // process group and reaped. Safe when nothing runs; on the reader thread itself it does nothing.
    void close();

    // Writes to the child's standard input without blocking; 0 when no child runs.
    int64_t write(const void* bytes, size_t count) override;

    // Whether the last child ended by itself with exit status 0 (valid in on_finished and after).
    bool exited_successfully() const { return exited_ok_.load(); }

    // Reader thread: each non-empty line, split at CR and LF, without its line end. Text after the
    // last line end is never delivered.
    virtual void on_output_line(const std::string& line) = 0;
    // Reader thread: once per run, after the child was reaped and the pipes closed.
    virtual void on_finished() = 0;

protected:
    // Asks a running child to end by writing quit, waits up to grace for it, then closes (which
    // kills what is left). A derived class whose handlers use its own members calls this first in
    // its destructor, so no handler runs on a half-destroyed object. Not on the reader thread.
    void shutdown(std::string_view quit, std::chrono::milliseconds grace);

private:
    void reader_thread();
    // Reads what the pipe holds; false at the end of the output or on an error.
    bool drain();
    void deliver(const char* bytes, size_t count);
    void release_handles();

    mutable std::mutex state_mutex_;  // guards the descriptors and the child's id
    std::condition_variable ended_;   // signalled when a run has fully ended
    pid_t pid_ = 0;
    int stdin_writer_ = -1;
    int stdout_reader_ = -1;
    int stop_event_ = -1;
    bool run_ended_ = true;
    std::thread reader_;
    std::atomic<bool> running_{false};
    std::atomic<bool> exited_ok_{false};
    std::atomic<bool> handlers_enabled_{true};
    std::string line_;  // reader thread only
};

}  // namespace lumcore
