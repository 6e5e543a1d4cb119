#pragma once
// Decodes one source picture (DecodeSourceFrame) on a thread of its own, one at a time. Start,
// Cancel and the destructor belong to one thread (the UI thread); a new start or a cancel stops
// the decode under way and waits for its thread, so nothing runs once they return.

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "edit/preview/source_frame.h"

class SourceFrameWorker {
public:
    // Called on the worker thread when the decode ends (not when it was cancelled): the picture, or
    // null with a message. It may only hand the result on (post it), never wait for the caller.
    using Done = std::function<void(SourceFrame frame, const std::string& message)>;

    SourceFrameWorker() = default;
    ~SourceFrameWorker() { Cancel(); }
    SourceFrameWorker(const SourceFrameWorker&) = delete;
    SourceFrameWorker& operator=(const SourceFrameWorker&) = delete;

    void Start(std::string path, int stream, double seconds, Done done);
    void Cancel();

private:
    std::thread thread_;
    std::atomic<bool> cancel_{false};
};
