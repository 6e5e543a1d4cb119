/*
 * Runs DecodeSourceFrame on a fresh thread for each Start. Start first cancels and joins the
 * previous thread, then clears the flag. The callback is skipped when cancel was set meanwhile.
 */
#include "edit/preview/source_frame_worker.h"

void SourceFrameWorker::Start(std::string path, int stream, double seconds, Done done)
{
    Cancel();
    cancel_ = false;
    thread_ = std::thread([this, path = std::move(path), stream, seconds, done = std::move(done)] {
        std::string message;
        SourceFrame frame = DecodeSourceFrame(path, stream, seconds, cancel_, message);
        if (!cancel_)
            done(std::move(frame), message);
    });
}

void SourceFrameWorker::Cancel()
{
    cancel_ = true;
    if (thread_.joinable())
        thread_.join();
}
