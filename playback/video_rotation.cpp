#include "playback/video_rotation.h"

#include "playback/mpv_core.h"
#include "playback/mpv_properties.h"

int TrackRotation(mpv_handle* handle, int64_t track)
{
    if (track < 0)
        return 0;
    const int64_t degrees = ReadInt(handle, "track-list/" + std::to_string(track) + "/demux-rotation", 0);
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

void WithLavfiGraph(const std::string& graph, const std::function<void(mpv_node*)>& set)
{
    // A node list, not lavfi-complex: that one is global, outlives the file and breaks sources
    // without video.
    mpv_node graphText = MpvCore::Text(graph.c_str());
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
    mpv_node_list filters{graph.empty() ? 0 : 1, &entryNode, nullptr};
    mpv_node value;
    value.format = MPV_FORMAT_NODE_ARRAY;
    value.u.list = &filters;
    set(&value);
}

bool SetLavfiGraph(mpv_handle* handle, const std::string& graph)
{
    int result = -1;
    WithLavfiGraph(graph, [&](mpv_node* value) { result = mpv_set_property(handle, "vf", MPV_FORMAT_NODE, value); });
    return result >= 0;
}

uint64_t SetLavfiGraphAsync(MpvCore& core, const std::string& graph)
{
    uint64_t reply = 0;
    WithLavfiGraph(graph, [&](mpv_node* value) { reply = core.SetPropertyAsync("vf", MPV_FORMAT_NODE, value); });
    return reply;
}
