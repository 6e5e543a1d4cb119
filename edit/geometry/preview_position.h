#pragma once
// The edit dialog's progress slider against the preview player's clock: where the thumb stands
// for a playing position, and which time a slider value seeks to. Player times are microseconds;
// the slider's range is min..max.

#include <cstdint>
#include <optional>

// trunc((current - start) / (end - start) * (max - min)) + min in floating point; nothing while
// the player gives no end (0) or no length (end == start), so the thumb stays where it is.
std::optional<int> SliderPositionOfTime(int64_t start, int64_t end, int64_t current, int min, int max);

// start + (end - start) * value / (max - min), in 64-bit integers truncating toward zero; nothing
// for an empty range. A product past 64 bits saturates.
std::optional<int64_t> SliderSeekTime(int64_t start, int64_t end, int value, int min, int max);
