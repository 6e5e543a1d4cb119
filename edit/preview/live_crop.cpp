/*
 * Turns a task's source size and live crop margins into the rectangles the panes draw. The margins
 * are subtracted from the source size. LiveCropSize keeps the raw difference, which may be zero or
 * negative, while LiveCropArea and WatermarkObjectRect return an empty rect when nothing is left.
 * ShownCropArea passes the area through ConvertedCropRect so its edges land where the conversion
 * rounds them.
 */
#include "edit/preview/live_crop.h"

#include <algorithm>

#include "edit/preview/preview_filter_text.h"
#include "engine/edit_settings.h"

QSize SourceFrameSize(const EditSettings& settings)
{
    return QSize(settings.source_width, settings.source_height);
}

QSize LiveCropSize(const EditSettings& settings)
{
    return QSize(settings.source_width - settings.live_crop_left - settings.live_crop_right,
                 settings.source_height - settings.live_crop_top - settings.live_crop_bottom);
}

// Example: the crop area is 100x80 with margins left 10 and top 20, and the watermark is 50x50 at
// (70,60). Width is min(50, 100-70) = 30 and height is min(50, 80-60) = 20, which gives
// QRect(80,80,30,20).
QRect WatermarkObjectRect(const EditSettings& settings, const QRect& watermark)
{
    const QSize crop = LiveCropSize(settings);
    const int width = std::min(watermark.width(), crop.width() - watermark.x());
    const int height = std::min(watermark.height(), crop.height() - watermark.y());
    if (width <= 0 || height <= 0)
        return {};
    return QRect(settings.live_crop_left + watermark.x(), settings.live_crop_top + watermark.y(), width, height);
}

QRect LiveCropArea(const EditSettings& settings)
{
    const int width = settings.source_width - settings.live_crop_left - settings.live_crop_right;
    const int height = settings.source_height - settings.live_crop_top - settings.live_crop_bottom;
    if (width <= 0 || height <= 0)
        return {};
    return QRect(settings.live_crop_left, settings.live_crop_top, width, height);
}

QRect ShownCropArea(const EditSettings& settings)
{
    const QRect area = LiveCropArea(settings);
    return area.isEmpty() ? QRect() : ConvertedCropRect(area, SourceFrameSize(settings));
}
