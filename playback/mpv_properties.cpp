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
