/*
 * Converts decibel volumes and preview slider volumes into mpv's volume percentage, clamping at
 * both ends.
 */
#include "playback/mpv_volume.h"

#include <algorithm>
#include <cmath>

double MpvVolumeFromHundredthsOfDb(int32_t hundredthsOfDb)
{
    if (hundredthsOfDb <= kVolumeSilent)
        return 0;
    if (hundredthsOfDb >= kVolumeFull)
        return 100;
    // amplitude = 10^(dB / 20) and percent = 100 * amplitude^(1/3).
    return 100 * std::pow(10.0, hundredthsOfDb / 6000.0);
}

double MpvVolumeFromPreviewVolume(int volume)
{
    if (volume <= 0)
        return 0;
    // For example, 400 gives 100 * cbrt(4), about 158.7, and 50 gives about 79.4.
    return 100 * std::cbrt(std::min(volume, kPreviewVolumeMax) / 100.0);
}

double MpvVolumeForPreviewMax()
{
    return MpvVolumeFromPreviewVolume(kPreviewVolumeMax);
}
