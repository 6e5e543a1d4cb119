#pragma once
// An IVideoTaskCallback that records what it hears, from any thread.

#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "video_task.h"

class CallbackRecorder : public IVideoTaskCallback {
public:
    struct Event {
        std::string kind;  // "progress" or "finished"
        float value;       // the fraction, or 1/0 for success/failure
        bool operator==(const Event&) const = default;
        friend std::ostream& operator<<(std::ostream& out, const Event& e) { return out << e.kind << ' ' << e.value; }
    };

    void OnProgress(IVideoTask*, float fraction) override { Add({"progress", fraction}); }
    void OnFinished(IVideoTask*, bool success) override { Add({"finished", success ? 1.0f : 0.0f}); }

    std::vector<Event> events() const
    {
        std::lock_guard lock(mutex_);
        return events_;
    }
    bool finished() const
    {
        std::lock_guard lock(mutex_);
        return !events_.empty() && events_.back().kind == "finished";
    }

private:
    void Add(Event e)
    {
        std::lock_guard lock(mutex_);
        events_.push_back(std::move(e));
    }
    mutable std::mutex mutex_;
    std::vector<Event> events_;
};
