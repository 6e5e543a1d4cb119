/*
 * Reads a track's stored rotation from mpv, rounds it to a quarter turn, and gives the lavfi
 * filters and the upright picture size for that turn.
 */
#include "playback/video_rotation.h"

#include "playback/mpv_properties.h"

int TrackRotation(mpv_handle* handle, int64_t track)
{
    if (track < 0)
        return 0;
    const int64_t degrees = ReadInt(handle, "track-list/" + std::to_string(track) + "/demux-rotation", 0);
    // Negative angles are wrapped first, then rounded to the nearest quarter: -90 gives 270, 314
    // gives 270 (359 / 90 = 3), and 315 wraps to 0.
    const int64_t quarter = ((degrees % 360 + 360) % 360 + 45) / 90 % 4;
    return static_cast<int>(quarter * 90);
}

std::string UprightFilter(int rotation)
{
    switch (rotation) {
    case 90:
        return "transpose=clock";
    case 180:
        return "hflip,vflip";
    case 270:
        return "transpose=cclock";
    default:
        return {};
    }
}

QSize UprightSize(QSize stored, int rotation)
{
    return rotation == 90 || rotation == 270 ? stored.transposed() : stored;
}
