#pragma once
// The trim page's time text: hours, minutes and seconds as "h:m:s" without leading zeros. Not the
// two-digit duration text the edit dialog shows elsewhere (FormatDuration).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Milliseconds from "h:m:s". Colons in runs or in front separate nothing (1::2:3 reads as 1:2:3);
// the first three tokens must be digits only and anything after the third is not read (1:2:3:x
// is 1:2:3). Minutes and seconds go up to 60. Fewer than three tokens, any other character in
// them, or a time that does not fit 64-bit milliseconds gives nothing.
std::optional<int64_t> ParseTimeHms(std::string_view text);

// Whole seconds of `milliseconds` as "h:m:s", 0 ms as 0:0:0, 3,723,000 ms as 1:2:3. Hours are not
// limited; the fields of a negative count are negative (truncating division).
std::string FormatTimeHms(int64_t milliseconds);
