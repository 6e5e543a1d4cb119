#pragma once
// Volume in hundredths of a decibel (-10000 silent, 0 full) as mpv's volume percentage, which
// mpv turns into amplitude as (percent / 100) cubed.

#include <cstdint>

inline constexpr int32_t kVolumeSilent = -10000;
inline constexpr int32_t kVolumeFull = 0;

// -10000 and below give 0; 0 and above give 100.
double MpvVolumeFromHundredthsOfDb(int32_t hundredthsOfDb);
