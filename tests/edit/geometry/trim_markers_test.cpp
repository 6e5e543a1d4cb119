// The trim markers: a dragged marker keeps a second from the other one, falls back to the committed
// trim when the other text does not parse, and each time's place on the 0..100 slider.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>

#include "edit/geometry/trim_markers.h"

// GoogleTest uses this to print a TrimTimes value in a failure message.
void PrintTo(const TrimTimes& times, std::ostream* os)
{
    *os << "{start " << times.start << ", end " << times.end << "}";
}

namespace {

// ms is the dragged slider time, other_text is the other marker's h:m:s text, and committed
// supplies the fallback times.
struct DragCase {
    const char* name;
    int64_t ms;
    const char* other_text;
    TrimTimes committed;
    TrimTimes result;
};

// The start is held at no more than end − 1'000 and no less than 0. The end comes from the End
// text when it parses, and from the committed end otherwise. With end 60'000, the drag to 59'500
// becomes 59'000.
TEST(TrimStartFromSlider, KeepsAWholeSecondBeforeTheEnd)
{
    // "0:1:0" parses to 60'000, the same as the committed end, so the first cases test only the
    // limit.
    const TrimTimes trim{0, 60'000};
    const DragCase cases[] = {
        {"well before the end", 10'000, "0:1:0", trim, {10'000, 60'000}},
        {"two whole seconds before", 58'999, "0:1:0", trim, {58'999, 60'000}},
        {"within the last two seconds", 59'000, "0:1:0", trim, {59'000, 60'000}},
        {"inside the last second", 59'500, "0:1:0", trim, {59'000, 60'000}},
        {"past the end", 70'000, "0:1:0", trim, {59'000, 60'000}},
        {"the End text wins over the committed end", 88'500, "0:1:30", trim, {88'500, 90'000}},
        {"the End text's end is the limit", 89'000, "0:1:30", trim, {89'000, 90'000}},
        {"End not a time: committed end", 59'500, "1:30", trim, {59'000, 60'000}},
        {"End empty: committed end", 10'000, "", trim, {10'000, 60'000}},
        {"End overflowing: committed end", 10'000, "99999999999999999999:0:0", trim, {10'000, 60'000}},
        {"before the source", -5'000, "0:1:0", trim, {0, 60'000}},
        {"end at 0", 0, "0:0:0", trim, {0, 0}},
        {"committed end under a second", 300, "x", {0, 500}, {0, 500}},
        {"end a second and a half", 0, "x", {0, 1'500}, {500, 1'500}},
    };
    // With an end of 500 there is no whole second to keep, and the start falls to 0. With an end
    // of 1'500, even a drag to 0 is expected to give a start of 500.
    for (const DragCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TrimStartFromSlider(c.ms, c.other_text, c.committed), c.result);
    }
}

// The end is held at no less than start + 1'000, with the start parsed from its text or taken from
// the committed start. A committed start below 0 counts as 0.
TEST(TrimEndFromSlider, KeepsAWholeSecondAfterTheStart)
{
    const TrimTimes trim{5'000, 60'000};
    const DragCase cases[] = {
        {"well after the start", 30'000, "0:0:10", trim, {10'000, 30'000}},
        {"two whole seconds after", 12'000, "0:0:10", trim, {10'000, 12'000}},
        {"within a second of the start", 11'999, "0:0:10", trim, {10'000, 11'000}},
        {"before the start", 0, "0:0:10", trim, {10'000, 11'000}},
        {"before the source", -3'000, "0:0:10", trim, {10'000, 11'000}},
        {"Start not a time: committed start", 30'000, "1:30", trim, {5'000, 30'000}},
        {"Start not a time, near the committed start", 6'000, "abc", trim, {5'000, 6'000}},
        {"committed start below 0 counts as 0", 500, "", {-4'000, 60'000}, {0, 1'000}},
        {"a second past the last millisecond stops there",
         0,
         "2562047788015:12:55",
         trim,
         {9'223'372'036'854'775'000, std::numeric_limits<int64_t>::max()}},
        {"committed start at the limit",
         0,
         "",
         {std::numeric_limits<int64_t>::max(), 0},
         {std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::max()}},
    };
    // When start + 1'000 would pass 64 bits, the end stops at the largest int64_t.
    for (const DragCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TrimEndFromSlider(c.ms, c.other_text, c.committed), c.result);
    }
}

// Both percentages for a case are computed from the same text.
struct PercentCase {
    const char* name;
    const char* text;
    TrimTimes committed;
    int64_t duration_ms;
    int start_percent;
    int end_percent;
};

// The expectations fit the whole seconds of the time over the whole seconds of the duration, times
// 100, truncated and capped at 100. For example, 50 s over 100'999 ms, which is 100 whole seconds,
// gives 50, and 1 of 3 seconds gives 33.
TEST(TrimPercent, WholeSecondsOverTheDurationOnTheSliderScale)
{
    const TrimTimes none{0, 0};
    const PercentCase cases[] = {
        {"the start of the source", "0:0:0", none, 100'000, 0, 0},
        {"halfway", "0:0:50", none, 100'000, 50, 50},
        {"the whole duration", "0:1:40", none, 100'000, 100, 100},
        {"truncated", "0:0:1", none, 3'000, 33, 33},
        {"the duration's part second is dropped", "0:0:50", none, 100'999, 50, 50},
        {"past the duration", "0:3:0", none, 100'000, 100, 100},
        {"far past the duration", "2562047788015:12:55", none, 100'000, 100, 100},
        {"text not a time: committed times", "1:30", {25'000, 75'000}, 100'000, 25, 75},
        {"committed time below 0", "", {-5'000, -1}, 100'000, 0, 0},
        // Shorter than a second: milliseconds instead of a division by zero whole seconds.
        {"short source, start and end", "", {0, 999}, 999, 0, 100},
        {"short source, part way", "", {250, 500}, 1'000 - 1, 25, 50},
        {"short source, a whole-second text past it", "0:0:1", none, 999, 100, 100},
        {"no duration", "0:0:5", none, 0, 0, 0},
        {"negative duration", "0:0:5", none, -1'000, 0, 0},
    };
    // A duration under a second has zero whole seconds, so milliseconds are used instead. For
    // example, 250 × 100 ÷ 999 gives 25.
    for (const PercentCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TrimStartPercent(c.text, c.committed, c.duration_ms), c.start_percent);
        // The end percentage also falls back to the committed end when the text does not parse, as
        // in the 25 and 75 case.
        EXPECT_EQ(TrimEndPercent(c.text, c.committed, c.duration_ms), c.end_percent);
    }
}

}  // namespace
