#pragma once
// Volume in hundredths of a decibel (-10000 silent, 0 full) as mpv's volume percentage, which
// mpv turns into amplitude as (percent / 100) cubed.

#include <cstdint>

inline constexpr int32_t kVolumeSilent = -10000;
inline constexpr int32_t kVolumeFull = 0;

// -10000 and below give 0; 0 and above give 100.
double MpvVolumeFromHundredthsOfDb(int32_t hundredthsOfDb);

// The edit preview's volume slider, 0..400 with 100 the source's own level, as mpv's volume
// percentage. The slider is meant linear in amplitude (v / 100), so percent = 100 * cbrt(v / 100).
// Values outside 0..400 are clamped.
inline constexpr int kPreviewVolumeMax = 400;
double MpvVolumeFromPreviewVolume(int volume);
// The loudest percentage that mapping gives; mpv's volume-max must allow it.
double MpvVolumeForPreviewMax();
