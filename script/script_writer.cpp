#include "script/script_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "common/app_path.h"
#include "common/file_replace.h"
#include "common/number_text.h"
#include "common/source_file.h"

namespace {

constexpr const char* kEnd = "\r\n";

// Frames from milliseconds at fps. The slack keeps a product that is a whole number of frames but
// computes a hair off it from moving to the next frame.
constexpr double kFrameSlack = 1e-6;
constexpr double kMostFrames = 9.0e18;  // within int64_t
// No video runs faster; a larger rate (or inf, nan) is no rate the script can count frames with.
constexpr double kMostFps = 100000.0;

int64_t FramesDown(double fps, int64_t ms)
{
    const double value = std::floor(fps * static_cast<double>(ms) / 1000.0 + kFrameSlack);
    return std::isfinite(value) ? static_cast<int64_t>(std::clamp(value, 0.0, kMostFrames)) : 0;
}

int64_t FramesUp(double fps, int64_t ms)
{
    const double value = std::ceil(fps * static_cast<double>(ms) / 1000.0 - kFrameSlack);
    return std::isfinite(value) ? static_cast<int64_t>(std::clamp(value, 0.0, kMostFrames)) : 0;
}

std::string ImageSourceLine(const char* variable, const std::string& path)
{
    return std::string(variable) + " = ImageSource(" + QuoteScriptPath(path) + ")" + kEnd;
}

std::string Number(int64_t value)
{
    return std::to_string(value);
}

}  // namespace

bool CanWriteScriptPath(const std::string& path)
{
    return path.find("\"\"\"") == std::string::npos &&
           path.find_first_of(std::string("\r\n\0", 3)) == std::string::npos;
}

CropArea ConvertedCropArea(int64_t left, int64_t top, int64_t right, int64_t bottom, int64_t frame_width,
                           int64_t frame_height)
{
    // 64-bit arithmetic: margins beyond the frame must not overflow.
    const int64_t W = frame_width, H = frame_height;
    int64_t x = left & ~int64_t{1};
    int64_t y = top & ~int64_t{1};
    int64_t w = W - right - x;
    if (w % 4 != 0) {
        if (w >= -3 && w <= 3) {
            w = 4;
            if (x + 4 > W)
                x = (W - 4) - ((W - 4) % 2);
        } else {
            w -= w % 4;
        }
    }
    int64_t h = H - bottom - y;
    if (h % 2 != 0) {
        if (h == 1 || h == -1) {
            h = 2;
            if (y + 2 > H)
                y = (H - 2) - ((H - 2) % 2);
        } else {
            h -= h % 2;
        }
    }
    return {x, y, w, h};
}

std::string MakeCropLine(const ScriptEdits& s)
{
    const CropArea a = ConvertedCropArea(s.crop_left, s.crop_top, s.crop_right, s.crop_bottom, s.source_width,
                                         s.source_height);
    return "Crop(" + Number(a.x) + ", " + Number(a.y) + ", " + Number(a.width) + ", " + Number(a.height) + ")" + kEnd;
}

std::optional<CropArea> FittedPictureArea(const CropArea& a, int64_t W, int64_t H, const OutputFrame& frame)
{
    if (W <= 0 || H <= 0 || frame.width <= 0 || frame.height <= 0 || !(frame.aspect > 0) || a.width <= 0 ||
        a.height <= 0)
        return std::nullopt;
    const CropArea whole{0, 0, frame.width, frame.height};
    // Without margins the crop only rounds the frame's sides as the encoder needs them: nothing to fit.
    const CropArea uncropped = ConvertedCropArea(0, 0, 0, 0, W, H);
    if ((a.width >= uncropped.width && a.height >= uncropped.height) || (a.width == W && a.height == H))
        return whole;
    // The crop as shown, with the source's pixel shape.
    const double pixel = frame.source_aspect > 0 ? frame.source_aspect * static_cast<double>(H) / static_cast<double>(W)
                                                 : 1;
    const double shown = static_cast<double>(a.width) * pixel / static_cast<double>(a.height);
    const auto even = [](double side) { return std::max<int64_t>(2, 2 * std::llround(side / 2)); };
    int64_t width = frame.width, height = frame.height;
    if (shown >= frame.aspect)
        height = std::min(frame.height, even(static_cast<double>(frame.height) * frame.aspect / shown));
    else
        width = std::min(frame.width, even(static_cast<double>(frame.width) * shown / frame.aspect));
    if (width == frame.width && height == frame.height)
        return whole;
    return CropArea{(frame.width - width) / 2 & ~int64_t{1}, (frame.height - height) / 2 & ~int64_t{1}, width, height};
}

std::string MakeFitLines(const ScriptEdits& s, const OutputFrame& frame)
{
    const CropArea crop = ConvertedCropArea(s.crop_left, s.crop_top, s.crop_right, s.crop_bottom, s.source_width,
                                            s.source_height);
    const auto p = FittedPictureArea(crop, s.source_width, s.source_height, frame);
    if (!p || (p->width == frame.width && p->height == frame.height))
        return "";
    return "BicubicResize(" + Number(p->width) + ", " + Number(p->height) + ")" + kEnd + "AddBorders(" + Number(p->x) +
           ", " + Number(p->y) + ", " + Number(frame.width - p->width - p->x) + ", " +
           Number(frame.height - p->height - p->y) + ")" + kEnd;
}

std::string MakeTrimLine(const ScriptEdits& s, const std::string& frame_rate, int64_t duration_ms)
{
    const double fps = ParseDecimal(frame_rate).value_or(0.0);
    const bool from_start = s.trim_start <= 0;
    // The probes' lengths are estimates that may fall short of the last frame: an end at the
    // probed length is the end of the source, whatever its exact length.
    const bool to_end = s.trim_end <= 0 || (duration_ms > 0 && s.trim_end >= duration_ms);
    if (!(fps > 0) || fps > kMostFps || (from_start && to_end))
        return std::string("Trim(0,0)") + kEnd;
    // The first frame is the one on screen at the start; the last the one on screen just before the
    // end, so the span is never shorter than asked.
    const int64_t first = from_start ? 0 : FramesDown(fps, s.trim_start);
    int64_t last = 0;  // to the end
    if (!to_end) {
        last = std::max(FramesUp(fps, s.trim_end) - 1, first);
        if (last == 0)
            last = 1;  // Trim(0,0) would be the whole clip
    }
    return "Trim(" + Number(first) + "," + Number(last) + ")" + kEnd;
}

std::string MakeTweakLine(const ScriptEdits& s)
{
    if (s.hue == 0 && s.saturation == 1 && s.brightness == 0 && s.contrast == 1)
        return "";
    return "Tweak(hue=" + FormatFixed(s.hue, 2, 6) + ", sat=" + FormatFixed(s.saturation, 2, 6) +
           ", bright=" + FormatFixed(s.brightness, 2, 6) + ", cont=" + FormatFixed(s.contrast, 2, 6) + ")" + kEnd;
}

std::optional<std::string> MakeTextWatermarkLines(const ScriptEdits& s)
{
    const ScriptTextWatermark& t = s.text_watermark;
    if (!t.enabled || t.text.empty() || t.image_path.empty())
        return std::string();
    if (!CanWriteScriptPath(t.image_path) || !CanWriteScriptPath(t.mask_path))
        return std::nullopt;
    // Measured in the whole frame: the crop is applied after the overlay.
    const std::string place = "x=" + Number(int64_t{t.x} + s.crop_left) + ", y=" + Number(int64_t{t.y} + s.crop_top);
    std::string lines = ImageSourceLine("img", t.image_path);
    if (t.mask_path.empty())
        return lines + "Overlay(img, " + place + ")" + kEnd;
    return lines + ImageSourceLine("imgMask", t.mask_path) + "Overlay(img,mask=imgMask, " + place + ")" + kEnd;
}

std::optional<std::string> MakeImageWatermarkLines(const ScriptEdits& s)
{
    const ScriptImageWatermark& m = s.image_watermark;
    if (!m.enabled || m.image_path.empty())
        return std::string();
    if (!CanWriteScriptPath(m.image_path) || !CanWriteScriptPath(m.mask_path))
        return std::nullopt;
    const std::string tail = "x=" + Number(int64_t{m.x} + s.crop_left) + ", y=" + Number(int64_t{m.y} + s.crop_top) +
                             ", opacity=" + FormatFixed(m.opacity, 1, 1) + ")" + kEnd;
    std::string lines = ImageSourceLine("img", m.image_path);
    if (m.mask_path.empty())
        return lines + "Overlay(img, " + tail;
    return lines + ImageSourceLine("imgMask", m.mask_path) + "Overlay(img,mask=imgMask, " + tail;
}

std::optional<std::string> MakeVobSubLines(const std::string& subtitle_path)
{
    if (subtitle_path.empty() || !SourceFile(subtitle_path, SourceFile::Kinds::RegularOnly).is_open())
        return std::string();
    std::string folder;
    GetAppPath(folder);
    const std::string plugin = folder + "/VSFilter.dll";
    if (!CanWriteScriptPath(plugin) || !CanWriteScriptPath(subtitle_path))
        return std::nullopt;
    return "LoadPlugin(" + QuoteScriptPath(plugin) + ")" + kEnd + "VobSub(" + QuoteScriptPath(subtitle_path) + ")" +
           kEnd;
}

std::optional<std::string> MakeConversionScript(const ScriptSource& source, const ScriptEdits& edits)
{
    if (!CanWriteScriptPath(source.source_path))
        return std::nullopt;
    std::string text = "DirectShowSource(" + QuoteScriptPath(source.source_path) + ")" + kEnd;
    const auto subtitles = source.with_subtitles ? MakeVobSubLines(source.subtitle_path) : std::string();
    const auto image = MakeImageWatermarkLines(edits);
    const auto watermark_text = MakeTextWatermarkLines(edits);
    if (!subtitles || !image || !watermark_text)
        return std::nullopt;
    // Colours and trim act on the whole frame, both watermarks are placed in source coordinates
    // (the text over the image), and the crop comes last.
    text += *subtitles;
    text += MakeTweakLine(edits);
    text += MakeTrimLine(edits, source.frame_rate, source.duration_ms);
    text += *image;
    text += *watermark_text;
    text += MakeCropLine(edits);
    text += MakeFitLines(edits, source.frame);
    return text;
}

// Triple quotes end at the first '"""' (a run of more quotes ends with its last three, so a path
// may end in '"').
std::string QuoteScriptPath(const std::string& path)
{
    const char* quote = path.find('"') == std::string::npos ? "\"" : "\"\"\"";
    return quote + path + quote;
}

std::string MakePreviewScript(const std::string& source_path)
{
    return "DirectShowSource(" + QuoteScriptPath(source_path) + ")\r\r\n";
}

bool WriteScriptFile(const std::string& path, const std::string& text)
{
    if (path.empty())
        return false;
    // Never into a FIFO, a device or a folder that stands where the script goes: opening a FIFO for
    // writing would wait for a reader for good.
    std::string content = text;
    content.push_back('\0');
    return ReplaceFileContent(path, content);
}
