/*
 * Wraps mpv's property reads so that a failed read gives the caller's fallback, decodes values
 * that arrive in events or as mpv_node trees, and builds the "vf" value for a single lavfi filter
 * graph. The Read functions call mpv_get_property and so wait for mpv's core. The node decoders
 * only walk memory mpv has already handed over, and they check each member's format before reading
 * its union. WithLavfiGraph builds its node tree on its own stack and hands it to a callback,
 * through which SetLavfiGraph and SetLavfiGraphAsync send it with or without waiting.
 */
#include "playback/mpv_properties.h"

#include <cstring>

#include "playback/mpv_core.h"

double ReadDouble(mpv_handle* handle, const std::string& name, double otherwise)
{
    double value = 0;
    // mpv_get_property returns a negative error when the property is unavailable (no file, no such
    // track); value is only written on success, so otherwise is returned then.
    return mpv_get_property(handle, name.c_str(), MPV_FORMAT_DOUBLE, &value) >= 0 ? value : otherwise;
}

int64_t ReadInt(mpv_handle* handle, const std::string& name, int64_t otherwise)
{
    int64_t value = 0;
    return mpv_get_property(handle, name.c_str(), MPV_FORMAT_INT64, &value) >= 0 ? value : otherwise;
}

bool ReadFlag(mpv_handle* handle, const std::string& name)
{
    int value = 0;
    // MPV_FORMAT_FLAG writes an int; a failed read counts as false, so a missing flag cannot be
    // told from a false one.
    return mpv_get_property(handle, name.c_str(), MPV_FORMAT_FLAG, &value) >= 0 && value != 0;
}

std::string ReadText(mpv_handle* handle, const std::string& name)
{
    // The string is allocated by mpv and must be copied and then released with mpv_free; null on
    // failure becomes an empty text.
    char* value = mpv_get_property_string(handle, name.c_str());
    if (!value)
        return "";
    std::string text = value;
    mpv_free(value);
    return text;
}

double PropertyDouble(const mpv_event_property& property, double otherwise)
{
    // data points at a value of the given format; an unavailable property arrives with another
    // format (none), which yields otherwise instead of a read through the wrong type.
    return property.format == MPV_FORMAT_DOUBLE ? *static_cast<const double*>(property.data) : otherwise;
}

bool PropertyFlag(const mpv_event_property& property, bool otherwise)
{
    return property.format == MPV_FORMAT_FLAG ? *static_cast<const int*>(property.data) != 0 : otherwise;
}

int64_t FirstVideoTrack(mpv_handle* handle)
{
    // Each track costs several waiting reads. A failed count reads as 0, giving -1.
    const int64_t tracks = ReadInt(handle, "track-list/count", 0);
    for (int64_t i = 0; i < tracks; ++i) {
        const std::string prefix = "track-list/" + std::to_string(i) + "/";
        // For tracks 0 audio, 1 video with albumart set, 2 video, this returns 2.
        if (ReadText(handle, prefix + "type") == "video" && !ReadFlag(handle, prefix + "albumart"))
            return i;
    }
    return -1;
}

QSize ImageSize(const mpv_node& params)
{
    if (params.format != MPV_FORMAT_NODE_MAP || !params.u.list)
        return {};
    int64_t width = 0, height = 0;
    const mpv_node_list& map = *params.u.list;
    for (int i = 0; i < map.num; ++i) {
        const std::string key = map.keys[i];
        // Members of another format are skipped, so a "w" sent as a double leaves width at 0 and
        // the result empty.
        if (map.values[i].format != MPV_FORMAT_INT64)
            continue;
        if (key == "w")
            width = map.values[i].u.int64;
        else if (key == "h")
            height = map.values[i].u.int64;
    }
    // Zero, negative or out-of-int sizes give an empty QSize; w=1920 with no h gives empty too.
    if (width <= 0 || height <= 0 || width > INT32_MAX || height > INT32_MAX)
        return {};
    return QSize(static_cast<int>(width), static_cast<int>(height));
}

std::string MemberText(const mpv_node& map, const char* key)
{
    if (map.format != MPV_FORMAT_NODE_MAP || !map.u.list)
        return {};
    const mpv_node_list& list = *map.u.list;
    // The first member with this key and a non-null string wins; a same-named member of another
    // format is passed over.
    for (int i = 0; i < list.num; ++i)
        if (std::strcmp(list.keys[i], key) == 0 && list.values[i].format == MPV_FORMAT_STRING &&
            list.values[i].u.string)
            return list.values[i].u.string;
    return {};
}

std::vector<MpvTrack> TrackList(const mpv_node& trackList)
{
    std::vector<MpvTrack> tracks;
    if (trackList.format != MPV_FORMAT_NODE_ARRAY || !trackList.u.list)
        return tracks;
    for (int i = 0; i < trackList.u.list->num; ++i) {
        const mpv_node& entry = trackList.u.list->values[i];
        // Skipped entries shift the result, so its indices then no longer match mpv's track
        // numbers.
        if (entry.format != MPV_FORMAT_NODE_MAP || !entry.u.list)
            continue;
        MpvTrack track;
        int64_t width = 0, height = 0;
        for (int k = 0; k < entry.u.list->num; ++k) {
            const std::string key = entry.u.list->keys[k];
            const mpv_node& value = entry.u.list->values[k];
            if (key == "type" && value.format == MPV_FORMAT_STRING)
                track.type = value.u.string;
            else if (key == "selected" && value.format == MPV_FORMAT_FLAG)
                track.selected = value.u.flag != 0;
            else if (key == "albumart" && value.format == MPV_FORMAT_FLAG)
                track.albumart = value.u.flag != 0;
            else if (key == "demux-w" && value.format == MPV_FORMAT_INT64)
                width = value.u.int64;
            else if (key == "demux-h" && value.format == MPV_FORMAT_INT64)
                height = value.u.int64;
        }
        // demuxSize stays empty unless both sizes are positive and fit an int.
        if (width > 0 && height > 0 && width <= INT32_MAX && height <= INT32_MAX)
            track.demuxSize = QSize(static_cast<int>(width), static_cast<int>(height));
        tracks.push_back(std::move(track));
    }
    return tracks;
}

void WithLavfiGraph(const std::string& graph, const std::function<void(mpv_node*)>& set)
{
    // A node list, not lavfi-complex: that one is global, outlives the file and breaks sources
    // without video.
    mpv_node graphText = MpvCore::Text(graph.c_str());
    // mpv_node_list keys are char*, so the key literals are copied into writable arrays; every
    // node lives in this frame, so set must use value before returning.
    char graphKey[] = "graph";
    char* paramKeys[] = {graphKey};
    mpv_node_list params{1, &graphText, paramKeys};
    mpv_node paramsNode;
    paramsNode.format = MPV_FORMAT_NODE_MAP;
    paramsNode.u.list = &params;
    mpv_node entryValues[] = {MpvCore::Text("lavfi"), paramsNode};
    char nameKey[] = "name";
    char paramsKey[] = "params";
    char* entryKeys[] = {nameKey, paramsKey};
    mpv_node_list entry{2, entryValues, entryKeys};
    mpv_node entryNode;
    entryNode.format = MPV_FORMAT_NODE_MAP;
    entryNode.u.list = &entry;
    // An empty graph sends an array with no entries, which clears the filters; entryNode is still
    // built but not counted.
    mpv_node_list filters{graph.empty() ? 0 : 1, &entryNode, nullptr};
    mpv_node value;
    value.format = MPV_FORMAT_NODE_ARRAY;
    value.u.list = &filters;
    set(&value);
}

bool SetLavfiGraph(mpv_handle* handle, const std::string& graph)
{
    int result = -1;
    // mpv_set_property waits for the core, so it can stall while a frame waits to be drawn.
    WithLavfiGraph(graph, [&](mpv_node* value) { result = mpv_set_property(handle, "vf", MPV_FORMAT_NODE, value); });
    return result >= 0;
}

uint64_t SetLavfiGraphAsync(MpvCore& core, const std::string& graph)
{
    uint64_t reply = 0;
    // The tree dies with this call, which works only because SetPropertyAsync has mpv copy the
    // value at once.
    WithLavfiGraph(graph, [&](mpv_node* value) { reply = core.SetPropertyAsync("vf", MPV_FORMAT_NODE, value); });
    return reply;
}
