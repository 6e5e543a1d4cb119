#include "tests/support/fifo_guard.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>

FifoGuard::FifoGuard(std::string path) : path_(std::move(path)), thread_([this] { Watch(); }) {}

FifoGuard::~FifoGuard()
{
    stop_ = true;
    thread_.join();
}

void FifoGuard::Watch()
{
    while (!stop_) {
        // A writer's non-blocking open succeeds only while a reader has the FIFO open.
        const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            opened_ = true;
            ::close(fd);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}
