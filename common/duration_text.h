#pragma once

#include <cstdint>
#include <string>

// Milliseconds as "hh:mm:ss"; each field has at least two digits, hours are not limited. A negative
// count gives 00:00:00.
std::string FormatDuration(int64_t milliseconds);
