#include "mpv_properties.h"

double ReadDouble(mpv_handle* handle, const std::string& name, double otherwise)
{
    double value = 0;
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
    return mpv_get_property(handle, name.c_str(), MPV_FORMAT_FLAG, &value) >= 0 && value != 0;
}

std::string ReadText(mpv_handle* handle, const std::string& name)
{
    char* value = mpv_get_property_string(handle, name.c_str());
    if (!value)
        return "";
    std::string text = value;
    mpv_free(value);
    return text;
}

QSize ImageSize(const mpv_node& params)
{
    if (params.format != MPV_FORMAT_NODE_MAP || !params.u.list)
        return {};
    int64_t width = 0, height = 0;
    const mpv_node_list& map = *params.u.list;
    for (int i = 0; i < map.num; ++i) {
        const std::string key = map.keys[i];
        if (map.values[i].format != MPV_FORMAT_INT64)
            continue;
        if (key == "w")
            width = map.values[i].u.int64;
        else if (key == "h")
            height = map.values[i].u.int64;
    }
    if (width <= 0 || height <= 0 || width > INT32_MAX || height > INT32_MAX)
        return {};
    return QSize(static_cast<int>(width), static_cast<int>(height));
}
