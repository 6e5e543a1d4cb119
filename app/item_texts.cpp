/*
 * Formats the size estimate and the progress percentage through FormatFixed, with two decimals in
 * a six-character field.
 */
#include "app/item_texts.h"

#include <cmath>
#include <limits>

#include "common/number_text.h"

std::string ItemEstimatedSizeText(double megabytes)
{
    // A NaN or infinite estimate shows as "0KB".
    if (!std::isfinite(megabytes))
        megabytes = 0;
    if (megabytes > 1000)
        return FormatFixed(megabytes / 1000, 2, 6) + "GB";
    if (megabytes < 1) {
        // For example, 0.4567 MB gives 456.7, which is truncated to "456KB". Exactly 1000 MB is
        // not above 1000, so it stays "1000.00MB".
        const double kilobytes = std::trunc(megabytes * 1000);
        // Only a negative estimate could leave the 32-bit range here.
        const double floor = std::numeric_limits<int>::min();
        return std::to_string(static_cast<int>(kilobytes < floor ? floor : kilobytes)) + "KB";
    }
    return FormatFixed(megabytes, 2, 6) + "MB";
}

std::string ProgressTitle(float fraction)
{
    return FormatFixed(static_cast<double>(fraction) * 100, 2, 6) + "%";
}
