/*
 * Turns a dragged trim marker into a start and end pair, and places a marker time on the 0..100
 * slider. Each operation takes the other marker's time from its text through ParseTimeHms, falls
 * back to the committed trim when that text does not parse, and compares times in whole seconds.
 */
#include "edit/geometry/trim_markers.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "edit/geometry/trim_time_text.h"

namespace {

constexpr int64_t kSecond = 1000;

// A marker time moved by one second; committed times are not bounded, so the step saturates.
int64_t StepSecond(int64_t ms, int64_t direction)
{
    int64_t moved = 0;
    // For example, 5,000 ms stepped with direction -1 gives 4,000.
    if (__builtin_add_overflow(ms, direction * kSecond, &moved))
        return direction > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    return moved;
}

int Percent(int64_t time_ms, int64_t duration_ms)
{
    if (duration_ms <= 0)
        return 0;
    const int64_t duration_s = duration_ms / kSecond;
    // Whole seconds are divided by whole seconds: 90,500 ms of a 180,999 ms duration gives 90 /
    // 180, so 50. A duration under one second takes the millisecond branch, where 400 of 800 ms
    // also gives 50.
    const double ratio = duration_s > 0 ? static_cast<double>(time_ms / kSecond) / static_cast<double>(duration_s)
                                        : static_cast<double>(time_ms) / static_cast<double>(duration_ms);
    // Clamped before the conversion: a time far past the duration would not fit an int.
    return static_cast<int>(std::trunc(std::clamp(ratio * 100.0, 0.0, 100.0)));
}

}  // namespace

TrimTimes TrimStartFromSlider(int64_t ms, std::string_view end_text, TrimTimes committed)
{
    const int64_t end = ParseTimeHms(end_text).value_or(committed.end);
    // With the end at 10,000 ms, a drag to 9,200 compares 9 >= 9, so the start becomes 9,000. A
    // drag to 8,999 compares 8 >= 9 and keeps 8,999.
    int64_t start = ms / kSecond >= end / kSecond - 1 ? StepSecond(end, -1) : ms;
    start = std::max<int64_t>(start, 0);
    return {start, end};
}

TrimTimes TrimEndFromSlider(int64_t ms, std::string_view start_text, TrimTimes committed)
{
    const int64_t start = std::max<int64_t>(ParseTimeHms(start_text).value_or(committed.start), 0);
    // With the start at 5,000 ms, a drag to 6,500 compares 5 >= 5, so the end becomes 6,000.
    const int64_t end = start / kSecond >= ms / kSecond - 1 ? StepSecond(start, 1) : ms;
    return {start, end};
}

int TrimStartPercent(std::string_view start_text, TrimTimes committed, int64_t duration_ms)
{
    return Percent(ParseTimeHms(start_text).value_or(committed.start), duration_ms);
}

int TrimEndPercent(std::string_view end_text, TrimTimes committed, int64_t duration_ms)
{
    return Percent(ParseTimeHms(end_text).value_or(committed.end), duration_ms);
}
