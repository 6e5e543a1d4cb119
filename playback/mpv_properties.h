#pragma once
// Reading one of mpv's properties, with a value to use when mpv has none (no file, no such track), and
// setting the video filters.

#include <mpv/client.h>

#include <QSize>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

double ReadDouble(mpv_handle* handle, const std::string& name, double otherwise);
int64_t ReadInt(mpv_handle* handle, const std::string& name, int64_t otherwise);
// False when missing.
bool ReadFlag(mpv_handle* handle, const std::string& name);
// Empty when missing.
std::string ReadText(mpv_handle* handle, const std::string& name);
// The value of a property change or reply; otherwise when it is not of that format.
double PropertyDouble(const mpv_event_property& property, double otherwise);
bool PropertyFlag(const mpv_event_property& property, bool otherwise);
// The index in the track list of the first video track that is not a cover picture; -1 when none.
int64_t FirstVideoTrack(mpv_handle* handle);
// The w and h of a picture's parameters as a node (video-params, video-out-params); empty when missing.
QSize ImageSize(const mpv_node& params);
// The text of a map node's member (e.g. a picture's "pixelformat"); empty when missing or not a text.
std::string MemberText(const mpv_node& map, const char* key);

// One entry of mpv's track list.
struct MpvTrack {
    std::string type;  // "video", "audio", "sub"
    bool selected = false;
    bool albumart = false;
    QSize demuxSize;  // the container's picture size; empty when it tells none
};
// The tracks of a track list read as a node; none when it is not one.
std::vector<MpvTrack> TrackList(const mpv_node& trackList);

class MpvCore;

// Hands set mpv's value for the video filters: the one lavfi graph, or none when empty. The value
// lives only during the call (mpv copies it).
void WithLavfiGraph(const std::string& graph, const std::function<void(mpv_node*)>& set);

// Sets mpv's video filters to the one lavfi graph (none when empty). False when mpv refuses it.
bool SetLavfiGraph(mpv_handle* handle, const std::string& graph);
// The same without waiting: mpv's answer comes as MPV_EVENT_SET_PROPERTY_REPLY with the id returned
// (0 when it could not be asked).
uint64_t SetLavfiGraphAsync(MpvCore& core, const std::string& graph);
