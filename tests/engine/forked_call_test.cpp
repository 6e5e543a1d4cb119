// Work done in a fork of the test program: its answer comes back, and a crash, a corrupted heap, an
// early exit or a stall of the work ends the child, never the test program.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "engine/forked_call.h"

namespace {

using namespace std::chrono_literals;

TEST(ForkedCall, TheAnswerComesBackAndWhatGoesWrongStaysInTheChild)
{
    struct Case {
        const char* name;
        std::function<std::string()> work;
        bool answered;
        std::string failure;
    };
    const std::string large(3 << 20, 'x');  // more than a pipe holds at once
    const Case cases[] = {
        {"answer", [] { return std::string("opened\nend\n"); }, true, ""},
        {"large answer", [&] { return large; }, true, ""},
        {"empty answer", [] { return std::string(); }, true, ""},
        {"crash",
         []() -> std::string {
             std::raise(SIGSEGV);
             return "x";
         },
         false, "ended by signal 11"},
        {"abort", []() -> std::string { std::abort(); }, false, "ended by signal 6"},
        {"exit", []() -> std::string { _exit(4); }, false, "ended with status 4"},
        {"stall",
         []() -> std::string {
             for (;;)
                 pause();
         },
         false, "gave no answer within 0.5 s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string answer = "old", failure = "old";
        EXPECT_EQ(CallInForkedChild(c.work, 500ms, answer, failure), c.answered);
        EXPECT_EQ(failure, c.failure);
        if (c.answered)
            EXPECT_EQ(answer, c.name == std::string("large answer") ? large : c.work());
        else
            EXPECT_EQ(answer, "");
    }
}

TEST(ForkedCall, AHeapCorruptedInTheChildIsNoneOfTheParents)
{
    std::string answer, failure;
    const bool answered = CallInForkedChild(
        [] {
            char* volatile block = static_cast<char*>(std::malloc(32));
            std::free(block);
            std::free(block);  // what libdvdread did on a damaged disc
            return std::string("survived");
        },
        10s, answer, failure);
    // The C library and AddressSanitizer end the child; ThreadSanitizer's allocator lets it go on.
    if (answered)
        EXPECT_EQ(answer, "survived");
    else
        EXPECT_FALSE(failure.empty());
    // The parent's heap is whole: a block freed twice here would now be handed out twice.
    char* first = static_cast<char*>(std::malloc(32));
    char* second = static_cast<char*>(std::malloc(32));
    EXPECT_NE(first, second);
    std::free(first);
    std::free(second);
}

}  // namespace
