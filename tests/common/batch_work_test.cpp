// Start-up helpers run as batch threads; the main thread keeps its policy even when work meant for a
// helper runs on it.

#include "common/batch_work.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <thread>

TEST(BatchWork, AHelperThreadBecomesBatchWorkAndTheMainThreadStaysAsItIs)
{
    const int mainPolicy = sched_getscheduler(0);
    ASSERT_NE(mainPolicy, SCHED_BATCH);

    int helperBefore = -1;
    int helperAfter = -1;
    std::thread helper([&] {
        helperBefore = sched_getscheduler(0);
        RunAsBatchWork();
        helperAfter = sched_getscheduler(0);
    });
    helper.join();
    EXPECT_EQ(helperBefore, mainPolicy);
    EXPECT_EQ(helperAfter, SCHED_BATCH);
    // Only the helper changed.
    EXPECT_EQ(sched_getscheduler(0), mainPolicy);

    RunAsBatchWork();
    EXPECT_EQ(sched_getscheduler(0), mainPolicy);
}
