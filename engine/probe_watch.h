#pragma once
// Another thread's view of a probe that measures a source packet by packet (an MPEG program or
// transport stream is read whole, which takes seconds for a large file): how far it has read, and a
// request to give up. Both sides may use it from any thread.

#include <atomic>

class ProbeWatch {
public:
    // Asks the measurement to stop; the probe then fails at its next packet.
    void Abandon() { abandoned_ = true; }
    bool abandoned() const { return abandoned_; }

    // The share of the file the measurement has read, 0 to 1; negative while nothing is measured.
    double progress() const { return progress_; }
    void SetProgress(double share) { progress_ = share; }

private:
    std::atomic<bool> abandoned_{false};
    std::atomic<double> progress_{-1.0};
};
