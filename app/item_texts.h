#pragma once
// Texts the main window shows for its items: the estimated size column and the progress title.
// Decimal points are '.' whatever the user's locale.

#include <string>

// From megabytes: above 1000 "%6.2fGB" of the gigabytes, below 1 "%dKB" of the kilobytes truncated
// toward zero, otherwise "%6.2fMB".
std::string ItemEstimatedSizeText(double megabytes);

// "%6.2f%%" of the fraction in percent (0.425 gives " 42.50%").
std::string ProgressTitle(float fraction);
