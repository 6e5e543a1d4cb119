// Start-up helpers keep off the processor the main thread runs on; the main thread keeps its place even
// when work meant for a helper runs on it.

#include "common/helper_placement.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <initializer_list>
#include <thread>
#include <vector>

namespace {

cpu_set_t Cpus(std::initializer_list<int> cpus)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int cpu : cpus)
        CPU_SET(cpu, &set);
    return set;
}

// Two processors this process may use, or fewer when it has fewer.
std::vector<int> TwoAllowedCpus()
{
    cpu_set_t allowed;
    std::vector<int> cpus;
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0)
        return cpus;
    for (int cpu = 0; cpu < CPU_SETSIZE && cpus.size() < 2; ++cpu)
        if (CPU_ISSET(cpu, &allowed))
            cpus.push_back(cpu);
    return cpus;
}

}  // namespace

// The main thread always runs on its own processor: asked to step off, it stays where it may run.
TEST(HelperPlacement, TheMainThreadStaysWhereItMayRun)
{
    cpu_set_t before;
    ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
    StepOffTheMainThreadsProcessor();
    cpu_set_t after;
    ASSERT_EQ(sched_getaffinity(0, sizeof after, &after), 0);
    EXPECT_TRUE(CPU_EQUAL(&before, &after));
}

// A helper that finds itself on the processor the main thread last ran on leaves it; one elsewhere stays.
TEST(HelperPlacement, AHelperOnTheMainThreadsProcessorMovesOff)
{
    const std::vector<int> cpus = TwoAllowedCpus();
    if (cpus.size() < 2)
        GTEST_SKIP() << "one processor: nowhere to step aside to";
    cpu_set_t before;
    ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
    const cpu_set_t mainOnly = Cpus({cpus[0]});
    ASSERT_EQ(sched_setaffinity(0, sizeof mainOnly, &mainOnly), 0);
    ASSERT_EQ(sched_getcpu(), cpus[0]);

    for (const int start : cpus) {
        SCOPED_TRACE(start);
        int ranOn = -1;
        cpu_set_t after;
        CPU_ZERO(&after);
        std::thread helper([&] {
            // Onto `start` first, then free to use both: a thread stays where it is until it must move.
            const cpu_set_t first = Cpus({start});
            const cpu_set_t both = Cpus({cpus[0], cpus[1]});
            sched_setaffinity(0, sizeof first, &first);
            sched_setaffinity(0, sizeof both, &both);
            StepOffTheMainThreadsProcessor();
            ranOn = sched_getcpu();
            sched_getaffinity(0, sizeof after, &after);
        });
        helper.join();
        if (start == cpus[0]) {
            EXPECT_EQ(ranOn, cpus[1]);
            EXPECT_FALSE(CPU_ISSET(cpus[0], &after));
            EXPECT_TRUE(CPU_ISSET(cpus[1], &after));
        } else {
            EXPECT_TRUE(CPU_ISSET(cpus[0], &after));
            EXPECT_TRUE(CPU_ISSET(cpus[1], &after));
        }
    }
    EXPECT_EQ(sched_setaffinity(0, sizeof before, &before), 0);
}
