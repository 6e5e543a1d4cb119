#pragma once
// Pictures stored sideways (phone videos) are turned upright in the players' filter graphs, as the
// conversion does. mpv's own rotation is switched off: its software renderer cannot rotate.

#include <mpv/client.h>

#include <QSize>
#include <cstdint>
#include <string>

// The clockwise turn a video track's pictures need to stand upright: 0, 90, 180 or 270 (other
// angles round to the nearest quarter turn); 0 when the track says nothing.
int TrackRotation(mpv_handle* handle, int64_t track);

// The lavfi filters that turn a picture upright by that many degrees clockwise; empty for none.
std::string UprightFilter(int rotation);

// The picture's size once upright.
QSize UprightSize(QSize stored, int rotation);
