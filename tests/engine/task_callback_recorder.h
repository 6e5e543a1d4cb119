#pragma once
// An IVideoTaskCallback that records what it hears, from any thread.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "engine/video_task.h"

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
    // Waits until the condition holds for the events heard so far; false when the time ran out.
    bool WaitFor(const std::function<bool(const std::vector<Event>&)>& condition, std::chrono::milliseconds limit) const
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, limit, [&] { return condition(events_); });
    }
    bool WaitFinished(std::chrono::milliseconds limit) const
    {
        return WaitFor([](const std::vector<Event>& e) { return !e.empty() && e.back().kind == "finished"; }, limit);
    }
    // Waits for more than count events.
    bool WaitBeyond(size_t count, std::chrono::milliseconds limit) const
    {
        return WaitFor([count](const std::vector<Event>& e) { return e.size() > count; }, limit);
    }

private:
    void Add(Event e)
    {
        // Notified under the lock: a waiter that returns may destroy the recorder at once.
        std::lock_guard lock(mutex_);
        events_.push_back(std::move(e));
        changed_.notify_all();
    }
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<Event> events_;
};
