// A task started for a head start is done once: by the thread that needs it when nobody has begun it,
// else by the helper that has, which the taker then waits for.

#include "common/claimed_task.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

TEST(ClaimedTask, TheTakerDoesWorkNobodyHasBegunAndItIsDoneOnce)
{
    std::atomic<int> runs{0};
    std::thread::id ranOn;
    ClaimedTask<int> task([&] {
        ++runs;
        ranOn = std::this_thread::get_id();
        return 42;
    });
    EXPECT_EQ(task.Get(), 42);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    // A helper coming late finds it done; asking again gives the same result.
    std::thread late([&] { EXPECT_FALSE(task.TryRun()); });
    late.join();
    EXPECT_EQ(task.Get(), 42);
    EXPECT_EQ(runs, 1);
}

TEST(ClaimedTask, TheTakerWaitsForAHelperThatHasBegun)
{
    std::atomic<int> runs{0};
    std::promise<void> begun;
    std::promise<void> finish;
    std::shared_future<void> finishing = finish.get_future().share();
    std::thread::id ranOn;
    ClaimedTask<void> task([&] {
        ++runs;
        ranOn = std::this_thread::get_id();
        begun.set_value();
        finishing.wait();
    });
    std::thread::id helperId;
    std::thread helper([&] {
        helperId = std::this_thread::get_id();
        EXPECT_TRUE(task.TryRun());
    });
    begun.get_future().wait();
    std::atomic<bool> got{false};
    std::thread taker([&] {
        task.Get();
        got = true;
    });
    // The taker is held until the helper's work ends.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(got);
    finish.set_value();
    taker.join();
    helper.join();
    EXPECT_TRUE(got);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(ranOn, helperId);
}
