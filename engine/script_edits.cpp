#include "engine/script_edits.h"

ScriptEdits ScriptEditsOf(const EditSettings& s)
{
    const TextWatermarkSettings& t = s.text_watermark;
    const ImageWatermarkSettings& m = s.image_watermark;
    ScriptEdits edits;
    edits.crop_left = s.crop_left;
    edits.crop_top = s.crop_top;
    edits.crop_right = s.crop_right;
    edits.crop_bottom = s.crop_bottom;
    edits.trim_start = s.trim_start;
    edits.trim_end = s.trim_end;
    edits.text_watermark = {t.enabled, t.text, t.image_path, t.mask_path, t.x, t.y};
    edits.image_watermark = {m.enabled, m.image_path, m.mask_path, m.x, m.y, m.opacity};
    edits.hue = s.hue;
    edits.saturation = s.saturation;
    edits.brightness = s.brightness;
    edits.contrast = s.contrast;
    edits.source_width = s.source_width;
    edits.source_height = s.source_height;
    return edits;
}
