#include "engine/edit_settings.h"

#include <cstdint>

#include "common/number_text.h"
#include "engine/video_task.h"

namespace {

// "WxH" of the source. Unlike an output size it has no upper limit: a large source must still
// give its real frame to the crop and the edit dialog.
bool ParseSourceSize(const std::string& text, int32_t& width, int32_t& height)
{
    const auto x = text.find('x');
    if (x == std::string::npos || !IsAllDigits(text.substr(0, x)) || !IsAllDigits(text.substr(x + 1)))
        return false;
    const auto w = ParseInt64(text.substr(0, x));
    const auto h = ParseInt64(text.substr(x + 1));
    if (!w || !h || *w > INT32_MAX || *h > INT32_MAX)
        return false;
    width = static_cast<int32_t>(*w);
    height = static_cast<int32_t>(*h);
    return true;
}

}  // namespace

void InitEditSettings(IVideoTask& task, EditSettings& settings)
{
    settings.owner = &task;
    const ConversionProfile& source = task.GetSourceProfile();
    if (!source.vcodec.empty())
        ParseSourceSize(source.vresolution, settings.source_width, settings.source_height);
    settings.trim_start = 0;
    settings.trim_end = task.GetDuration();
}
