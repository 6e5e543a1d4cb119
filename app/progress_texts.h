#pragma once
// The progress dialog's figures and the texts it shows them as.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <string>

// A progress cell: the whole percent of the fraction, truncated toward zero, then " %" ("45 %");
// above 1.0 it reads more than 100.
QString ProgressCellText(float fraction);

// The mean of the cells' leading numbers (the part before the first blank; a cell without a
// blank counts 0); 0 for no cells.
float AverageProgress(const QStringList& cells);

// Seconds still to go when elapsed_ms gave average percent: the whole seconds so far scaled by
// what is left. Never below 0 (progress may read above 100); 0 also for an average of 0.
int64_t TimeLeftSeconds(uint32_t elapsed_ms, float average);

// Whole KiB of the file at path (64-bit); 0 when it cannot be read as a file.
int64_t FileSizeKiB(const std::string& path);

// Generated size: "%0.0f KB" up to 1000 KiB, "%0.2f MB" (of KiB / 1024) above.
QString GeneratedSizeText(int64_t kib);

// Estimated size: "%0.2f MB".
QString ProgressEstimatedSizeText(double megabytes);
