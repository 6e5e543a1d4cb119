#pragma once
// Pictures stored sideways (phone videos) are turned upright in the players' filter graphs, as the
// conversion does. mpv's own rotation is switched off: its software renderer cannot rotate.

#include <mpv/client.h>

#include <QSize>
#include <cstdint>
#include <functional>
#include <string>

// The clockwise turn a video track's pictures need to stand upright: 0, 90, 180 or 270 (other
// angles round to the nearest quarter turn); 0 when the track says nothing.
int TrackRotation(mpv_handle* handle, int64_t track);

// The lavfi filters that turn a picture upright by that many degrees clockwise; empty for none.
std::string UprightFilter(int rotation);

// The picture's size once upright.
QSize UprightSize(QSize stored, int rotation);

class MpvCore;

// Hands set mpv's value for the video filters: the one lavfi graph, or none when empty. The value
// lives only during the call (mpv copies it).
void WithLavfiGraph(const std::string& graph, const std::function<void(mpv_node*)>& set);

// Sets mpv's video filters to the one lavfi graph (none when empty). False when mpv refuses it.
bool SetLavfiGraph(mpv_handle* handle, const std::string& graph);
// The same without waiting: mpv's answer comes as MPV_EVENT_SET_PROPERTY_REPLY with the id returned
// (0 when it could not be asked).
uint64_t SetLavfiGraphAsync(MpvCore& core, const std::string& graph);
