#include "common/duration_text.h"

namespace {

std::string Field(int64_t value)
{
    return value >= 10 ? std::to_string(value) : "0" + std::to_string(value);
}

}  // namespace

std::string FormatDuration(int64_t milliseconds)
{
    // A time before the start is no time at all: fields of signed remainders would read "0-1:0-2:0-3".
    const int64_t seconds = milliseconds > 0 ? milliseconds / 1000 : 0;
    return Field(seconds / 3600) + ":" + Field((seconds % 3600) / 60) + ":" + Field(seconds % 60);
}
