/*
 * Turns a task's edit record and profiles into the input of the script writer and writes the
 * script file. ScriptEditsOf copies the edits field by field; WriteTaskScript adds the source, its
 * subtitles and the output frame, then writes the text.
 */
#include "engine/script_edits.h"

#include "engine/encoder_command.h"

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
    // Brace order follows the script writer's watermark record, field for field.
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

bool WriteTaskScript(const TaskFiles& files, const std::string& source_path, const ConversionProfile& source_profile,
                     const ConversionProfile& output_profile, const EditSettings& edit, int64_t duration_ms,
                     bool with_subtitles)
{
    ScriptSource source;
    source.source_path = source_path;
    source.frame_rate = source_profile.vframerate;
    source.duration_ms = duration_ms;
    source.subtitle_path = files.subtitle_path;
    source.with_subtitles = with_subtitles;
    // The frame is taken from the output profile after the crop is applied, so a crop is fitted
    // into the real output size.
    source.frame = OutputFrameOf(CroppedOutputProfile(output_profile, source_profile, edit), source_profile);
    const auto text = MakeConversionScript(source, ScriptEditsOf(edit));
    // A script that cannot be made is never written.
    return text && WriteScriptFile(files.script_path, *text);
}
