/*
 * Reads and writes the trim page's "h:m:s" time text. ParseTimeHms cuts the text at colons, checks
 * each of the first three tokens with ParseField and builds milliseconds with overflow checks.
 * FormatTimeHms turns milliseconds back into the same three fields.
 */
#include "edit/geometry/trim_time_text.h"

#include <charconv>

namespace {

// One field of the time: digits only, at least one, within 64 bits.
std::optional<int64_t> ParseField(std::string_view token)
{
    if (token.empty())
        return std::nullopt;
    // The digits are checked first because from_chars accepts a leading minus sign for a signed
    // type.
    for (char c : token) {
        if (c < '0' || c > '9')
            return std::nullopt;
    }
    int64_t value = 0;
    const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
    // A run of digits beyond the int64_t range fails here with result_out_of_range.
    if (error != std::errc() || end != token.data() + token.size())
        return std::nullopt;
    return value;
}

}  // namespace

std::optional<int64_t> ParseTimeHms(std::string_view text)
{
    int64_t fields[3] = {};
    int taken = 0;
    size_t pos = 0;
    // For "1::2:3", the token "1" ends at a colon; both colons are then skipped one at a time
    // before "2" is read.
    while (taken < 3 && pos < text.size()) {
        if (text[pos] == ':') {
            ++pos;
            continue;
        }
        size_t end = text.find(':', pos);
        if (end == std::string_view::npos)
            end = text.size();
        const std::optional<int64_t> field = ParseField(text.substr(pos, end - pos));
        if (!field)
            return std::nullopt;
        fields[taken++] = *field;
        pos = end;
    }
    if (taken != 3 || fields[1] > 60 || fields[2] > 60)
        return std::nullopt;

    // Hours are not limited, so the sum is checked rather than trusted to fit.
    int64_t ms = 0;
    // For 1:2:3, this builds 1 * 60 + 2 = 62, then 62 * 60 + 3 = 3,723, then 3,723,000 ms.
    if (__builtin_mul_overflow(fields[0], int64_t{60}, &ms) || __builtin_add_overflow(ms, fields[1], &ms) ||
        __builtin_mul_overflow(ms, int64_t{60}, &ms) || __builtin_add_overflow(ms, fields[2], &ms) ||
        __builtin_mul_overflow(ms, int64_t{1000}, &ms))
        return std::nullopt;
    return ms;
}

std::string FormatTimeHms(int64_t milliseconds)
{
    // The sub-second part is dropped first: 3,723,999 ms is 3,723 s, which formats as 1:2:3.
    const int64_t seconds = milliseconds / 1000;
    return std::to_string(seconds / 3600) + ':' + std::to_string(seconds % 3600 / 60) + ':' +
           std::to_string(seconds % 60);
}
