/*
 * Turns the source frame size and the live crop margins from the edits into Qt geometry; the crop
 * area is the frame less each pair of opposite margins.
 */
#include "live_crop.h"

#include "edit_settings.h"

QSize SourceFrameSize(const EditSettings& settings)
{
    return QSize(settings.source_width, settings.source_height);
}

QRect LiveCropArea(const EditSettings& settings)
{
    const int width = settings.source_width - settings.live_crop_left - settings.live_crop_right;
    const int height = settings.source_height - settings.live_crop_top - settings.live_crop_bottom;
    if (width <= 0 || height <= 0)
        return {};
    return QRect(settings.live_crop_left, settings.live_crop_top, width, height);
}
