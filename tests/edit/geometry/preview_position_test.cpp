// The progress slider against the player's clock: the thumb's place for a position, and the time
// a slider value seeks to, including the clocks that give no length.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>

#include "edit/geometry/preview_position.h"

namespace {

// Clock values in these tests count 1'000'000 per second.
constexpr int64_t kSecond = 1'000'000;

// The expectations fit min + (current − start) × (max − min) ÷ (end − start), truncated. For
// example, 2 of 3 seconds over 0 to 100 is 66.67, which gives 66.
TEST(SliderPositionOfTime, FollowsTheClockAcrossTheRange)
{
    struct Case {
        const char* name;
        int64_t start, end, current;
        int min, max;
        std::optional<int> position;
    };
    const Case cases[] = {
        {"half way", 0, 10 * kSecond, 5 * kSecond, 0, 100, 50},
        {"truncated, not rounded", 0, 3 * kSecond, 2 * kSecond, 0, 100, 66},
        {"a start offset counts from the start", 2 * kSecond, 12 * kSecond, 7 * kSecond, 0, 100, 50},
        {"the range's minimum is added", 0, 10 * kSecond, 5 * kSecond, 10, 110, 60},
        {"at the end", 0, 10 * kSecond, 10 * kSecond, 0, 100, 100},
        {"no end yet: the thumb stays", 0, 0, 5 * kSecond, 0, 100, std::nullopt},
        {"no length: the thumb stays", 4 * kSecond, 4 * kSecond, 4 * kSecond, 0, 100, std::nullopt},
        {"a clock far past the end does not overflow", 0, 1, std::numeric_limits<int64_t>::max(), 0, 100,
         std::numeric_limits<int>::max()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // When end is not past start there is no length to divide by, and the result is empty. A
        // clock far past the end gives the largest int rather than a wrapped value.
        EXPECT_EQ(SliderPositionOfTime(c.start, c.end, c.current, c.min, c.max), c.position);
    }
}

// The expectations fit start + (value − min) × (end − start) ÷ (max − min). For example, 1 × 999 ÷
// 100 = 9.99 gives 9.
TEST(SliderSeekTime, ScalesTheValueOverTheClip)
{
    struct Case {
        const char* name;
        int64_t start, end;
        int value, min, max;
        std::optional<int64_t> time;
    };
    const Case cases[] = {
        {"half way", 0, 10 * kSecond, 50, 0, 100, 5 * kSecond},
        {"from the start time", 2 * kSecond, 12 * kSecond, 50, 0, 100, 7 * kSecond},
        {"integer division truncates", 0, 999, 1, 0, 100, 9},
        {"toward zero for a clock running backwards", 0, -999, 1, 0, 100, -9},
        {"the end", 0, 10 * kSecond, 100, 0, 100, 10 * kSecond},
        {"an empty range seeks nothing", 0, 10 * kSecond, 0, 5, 5, std::nullopt},
        {"a product past 64 bits saturates", 0, std::numeric_limits<int64_t>::max(), 100, 0, 100,
         std::numeric_limits<int64_t>::max()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // When min equals max the divisor is zero and the result is empty. When the product passes
        // 64 bits, the result stays at the largest int64_t.
        EXPECT_EQ(SliderSeekTime(c.start, c.end, c.value, c.min, c.max), c.time);
    }
}

}  // namespace
