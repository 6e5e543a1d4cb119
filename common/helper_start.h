#pragma once
// Start-up work begun on a helper thread for a head start: the helper first steps off the main thread's
// processor, then does the work unless the thread that needs it has claimed it already.

#include "common/claimed_task.h"
#include "common/helper_placement.h"

#include <future>
#include <memory>

// What a start-up helper runs for TASK (for thread pools that take a callable).
template <typename T>
auto HelperBody(std::shared_ptr<ClaimedTask<T>> task)
{
    return [task = std::move(task)] {
        StepOffTheMainThreadsProcessor();
        task->TryRun();
    };
}

// Starts TASK on a helper thread; with std::launch::deferred in POLICY the runtime may run it when the
// future is waited for instead.
template <typename T>
std::future<void> StartOnHelper(std::shared_ptr<ClaimedTask<T>> task, std::launch policy = std::launch::async)
{
    return std::async(policy, HelperBody(std::move(task)));
}
