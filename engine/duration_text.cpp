/*
 * Formats milliseconds as hours:minutes:seconds with two-digit fields, dropping the milliseconds;
 * hours do not wrap, so 90061000 gives "25:01:01".
 */
#include "duration_text.h"

namespace {

std::string Field(int64_t value)
{
    return value >= 10 ? std::to_string(value) : "0" + std::to_string(value);
}

}  // namespace

std::string FormatDuration(int64_t milliseconds)
{
    const int64_t seconds = milliseconds / 1000;
    return Field(seconds / 3600) + ":" + Field((seconds % 3600) / 60) + ":" + Field(seconds % 60);
}
