#pragma once
// Watches a FIFO while code that must never open it runs. A reader that opens a FIFO waits for a
// writer for good, so the guard plays that writer: a blocked open returns, the test goes on and
// fails instead of hanging, and the guard records that the FIFO was opened.

#include <atomic>
#include <string>
#include <thread>

class FifoGuard {
public:
    explicit FifoGuard(std::string path);
    ~FifoGuard();
    FifoGuard(const FifoGuard&) = delete;
    FifoGuard& operator=(const FifoGuard&) = delete;

    // Whether anything held the FIFO open for reading while it was watched.
    bool opened() const { return opened_; }

private:
    void Watch();

    std::string path_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> opened_{false};
    std::thread thread_;
};
