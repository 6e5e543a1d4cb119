/*
 * Converts between a playback time and a slider position over start..end. SliderPositionOfTime
 * works in double and truncates the offset. SliderSeekTime works in 64-bit integers, checks each
 * step with the GCC/Clang overflow builtins, and saturates instead of wrapping.
 */
#include "edit/geometry/preview_position.h"

#include <algorithm>
#include <cmath>
#include <limits>

std::optional<int> SliderPositionOfTime(int64_t start, int64_t end, int64_t current, int min, int max)
{
    // A zero-length range would divide by zero; an end of 0 is treated the same way and gives no
    // position.
    if (end == 0 || end == start)
        return std::nullopt;
    // Example: start 0, end 10000, current 2500, slider 0..1000: fraction 0.25, offset 250,
    // position 250.
    const double fraction = static_cast<double>(current - start) / static_cast<double>(end - start);
    const double offset = std::trunc(fraction * (static_cast<double>(max) - static_cast<double>(min)));
    // A clock far outside start..end must not overflow the conversion; the slider clamps anyway.
    const double position = std::clamp(offset + min, static_cast<double>(std::numeric_limits<int>::min()),
                                       static_cast<double>(std::numeric_limits<int>::max()));
    return static_cast<int>(position);
}

std::optional<int64_t> SliderSeekTime(int64_t start, int64_t end, int value, int min, int max)
{
    // Widened before subtracting, so max - min cannot overflow int.
    const int64_t range = static_cast<int64_t>(max) - min;
    if (range == 0)
        return std::nullopt;
    int64_t span = 0;
    int64_t product = 0;
    int64_t time = 0;
    // Computes start + (end - start) * value / range, with the division truncating toward zero.
    // Example: start 1000, end 11000, value 250, slider 0..1000: span 10000, product 2500000,
    // quotient 2500, time 3500.
    if (__builtin_sub_overflow(end, start, &span) ||
        __builtin_mul_overflow(span, static_cast<int64_t>(value), &product) ||
        __builtin_add_overflow(start, product / range, &time)) {
        // On any overflow the result saturates to the int64 limit on the side given by the signs
        // of the span, the value and the range, with zero counted as positive.
        const int sign = (end >= start ? 1 : -1) * (value >= 0 ? 1 : -1) * (range > 0 ? 1 : -1);
        return sign > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    }
    return time;
}
