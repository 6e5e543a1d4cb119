#pragma once
// Work started on a helper thread for a head start, done once by whichever thread claims it first:
// the helper when it gets to it, or the thread that needs the result and finds it not begun (on a busy
// machine a new helper may wait long for a processor; waiting for it would only add that wait).

#include <atomic>
#include <functional>
#include <future>

template <typename T>
class ClaimedTask {
public:
    explicit ClaimedTask(std::function<T()> work) : task_(std::move(work)), result_(task_.get_future().share()) {}
    ClaimedTask(const ClaimedTask&) = delete;
    ClaimedTask& operator=(const ClaimedTask&) = delete;

    // Does the work unless another thread has claimed it; true when this call did it.
    bool TryRun()
    {
        if (claimed_.exchange(true))
            return false;
        task_();
        return true;
    }

    // The result: the work done here when nobody has begun it, else waited for.
    decltype(auto) Get()
    {
        TryRun();
        return result_.get();
    }

private:
    std::atomic<bool> claimed_{false};
    std::packaged_task<T()> task_;
    std::shared_future<T> result_;
};
