#pragma once
// Locale-independent number texts for files, scripts and the encoder.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Optional leading white space and sign, then the leading digits ("12abc" gives 12).
// No digits gives nothing; values beyond 32 bits saturate.
std::optional<int32_t> ParseLeadingInt(std::string_view text);

// The whole text must be a decimal integer (one optional sign); saturates at 64 bits.
std::optional<int64_t> ParseInt64(std::string_view text);

// A finite decimal number (one optional sign) with '.' as the separator, whatever the user's locale.
std::optional<double> ParseDecimal(std::string_view text);

// The decimal number at the start of the text (sign, digits, fraction, exponent), read up to the
// first other character; nothing when the text does not start with a number.
std::optional<double> ParseLeadingDecimal(std::string_view text);

// printf's "%<width>.<precision>f" with '.' as the separator, whatever the user's locale.
// A value that is not finite is written as 0.
std::string FormatFixed(double value, int precision, int width = 0);

// Shortest text that reads back as the same value, with '.' as the separator.
std::string FormatDecimal(double value);
