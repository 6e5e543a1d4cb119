/*
 * Converts between progress, time and size figures and the dialog's texts: a fraction becomes a
 * whole-percent cell, the cells' leading numbers are averaged back, and that average with the
 * elapsed time gives the seconds left.
 */
#include "app/progress_texts.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>

#include "common/number_text.h"

QString ProgressCellText(float fraction)
{
    // 0.425 becomes 42.5 and shows as "42 %"; NaN or infinity shows "0 %".
    const double percent = static_cast<double>(fraction) * 100.0;
    int whole = 0;
    if (std::isfinite(percent)) {
        // Kept inside int, where the truncation is defined.
        whole = static_cast<int>(std::clamp(percent, static_cast<double>(std::numeric_limits<int>::min()),
                                            static_cast<double>(std::numeric_limits<int>::max())));
    }
    return QStringLiteral("%1 %").arg(whole);
}

float AverageProgress(const QStringList& cells)
{
    if (cells.isEmpty())
        return 0.0f;
    int64_t sum = 0;
    for (const QString& cell : cells) {
        const qsizetype blank = cell.indexOf(QLatin1Char(' '));
        // A cell without a blank, or starting with one, adds nothing yet still counts in the
        // divisor.
        if (blank > 0)
            sum += ParseLeadingInt(cell.left(blank).toStdString()).value_or(0);
    }
    return static_cast<float>(sum) / static_cast<float>(cells.size());
}

int64_t TimeLeftSeconds(uint32_t elapsed_ms, float average)
{
    if (average == 0.0f || !std::isfinite(average))
        return 0;
    const double seconds = elapsed_ms / 1000;
    // Assumes the pace so far holds: 30 s elapsed at 25 % gives 30 / 25 * 75 = 90 s.
    const double left = seconds / average * (100.0 - average);
    if (!(left > 0.0))
        return 0;
    return static_cast<int64_t>(std::min(left, 1e15));
}

int64_t FileSizeKiB(const std::string& path)
{
    std::error_code error;
    const std::uintmax_t bytes = std::filesystem::file_size(path, error);
    if (error)
        return 0;
    return static_cast<int64_t>(bytes >> 10);
}

QString GeneratedSizeText(int64_t kib)
{
    // Above 1000 KiB the size shows in MB: 2048 gives "2.00 MB", 1000 gives "1000 KB".
    if (kib > 1000)
        return QString::asprintf("%0.2f MB", static_cast<double>(kib) / 1024.0);
    return QString::asprintf("%0.0f KB", static_cast<double>(kib));
}

QString ProgressEstimatedSizeText(double megabytes)
{
    return QString::asprintf("%0.2f MB", megabytes);
}
