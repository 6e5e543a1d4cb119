/*
 * Builds the text of a filter script that opens a source, then adds subtitles, a colour tweak, a
 * trim, the image and text watermarks and a crop, and writes it to a file. Every path that goes
 * into a quoted argument is first checked by Writable. Each Make...Lines helper returns nullopt
 * when a path cannot be quoted and an empty string when its feature is off. MakeConversionScript
 * therefore either fails as a whole or emits only the enabled steps, in a fixed order.
 */
#include "conversion_script.h"

#include <cmath>
#include <cstdint>
#include <fstream>

#include "app_path.h"
#include "number_text.h"

namespace {

// Every generated line ends in CR LF.
constexpr const char* kEnd = "\r\n";

bool Writable(const std::string& path)
{
    // A path holding a quote, CR, LF or NUL cannot sit between double quotes on one line, so the
    // callers give up. The explicit length 4 keeps the NUL in the set, where a plain literal would
    // stop before it.
    return path.find_first_of(std::string("\"\r\n\0", 4)) == std::string::npos;
}

std::string Quoted(const std::string& path)
{
    return "\"" + path + "\"";
}

std::string ImageSourceLine(const char* variable, const std::string& path)
{
    return std::string(variable) + " = ImageSource(" + Quoted(path) + ")" + kEnd;
}

std::string Number(int64_t value)
{
    return std::to_string(value);
}

}  // namespace

std::string MakeCropLine(const EditSettings& s)
{
    // 64-bit arithmetic: margins beyond the frame must not overflow.
    const int64_t W = s.source_width, H = s.source_height;
    // Clearing the low bit makes the left and top margins even: a margin of 7 becomes 6.
    int64_t x = s.crop_left & ~1;
    int64_t y = s.crop_top & ~1;
    int64_t w = W - s.crop_right - x;
    // The width is rounded down to a multiple of 4, so 703 becomes 700. A width within 3 of zero
    // becomes 4, and x is moved left to an even column where 4 columns fit: with W=720 and x=718,
    // x becomes 716.
    if (w % 4 != 0) {
        if (w >= -3 && w <= 3) {
            w = 4;
            if (x + 4 > W)
                x = (W - 4) - ((W - 4) % 2);
        } else {
            w -= w % 4;
        }
    }
    // The height follows the same scheme with a multiple of 2: 1 or -1 becomes 2, and y is pulled
    // back to an even row at most H-2.
    int64_t h = H - s.crop_bottom - y;
    if (h % 2 != 0) {
        if (h == 1 || h == -1) {
            h = 2;
            if (y + 2 > H)
                y = (H - 2) - ((H - 2) % 2);
        } else {
            h -= h % 2;
        }
    }
    return "Crop(" + Number(x) + ", " + Number(y) + ", " + Number(w) + ", " + Number(h) + ")" + kEnd;
}

std::string MakeTrimLine(const EditSettings& s, const std::string& frame_rate)
{
    // A rate that does not parse counts as 0, so both trim points become frame 0.
    const double fps = ParseDecimal(frame_rate).value_or(0.0);
    // Whole seconds only: the part of the last second that is not whole is cut.
    const auto frames = [fps](int64_t ms) {
        // Worked example: 2500 ms at 25 fps counts as 2 s, which gives frame 50.
        const double value = fps * static_cast<double>(ms / 1000);
        // A frame count beyond 64 bits has no meaning, and converting it would be undefined.
        return std::fabs(value) < 0x1p63 ? static_cast<int64_t>(value) : 0;
    };
    return "Trim(" + Number(frames(s.trim_start)) + "," + Number(frames(s.trim_end)) + ")" + kEnd;
}

std::string MakeTweakLine(const EditSettings& s)
{
    // With the neutral values (no hue shift or brightness, unit saturation and contrast), no Tweak
    // line is written.
    if (s.hue == 0 && s.saturation == 1 && s.brightness == 0 && s.contrast == 1)
        return "";
    return "Tweak(hue=" + FormatFixed(s.hue, 2, 6) + ", sat=" + FormatFixed(s.saturation, 2, 6) +
           ", bright=" + FormatFixed(s.brightness, 2, 6) + ", cont=" + FormatFixed(s.contrast, 2, 6) + ")" + kEnd;
}

std::optional<std::string> MakeTextWatermarkLines(const EditSettings& s)
{
    const TextWatermarkSettings& t = s.text_watermark;
    // An off or empty watermark yields an empty string rather than nullopt, so the script still
    // builds. Text alone, without an image path, writes nothing.
    if (!t.enabled || t.text.empty() || t.image_path.empty())
        return std::string();
    if (!Writable(t.image_path) || !Writable(t.mask_path))
        return std::nullopt;
    // Measured in the whole frame: the crop is applied after the overlay.
    const std::string place = "x=" + Number(int64_t{t.x} + s.crop_left) + ", y=" + Number(int64_t{t.y} + s.crop_top);
    std::string lines = ImageSourceLine("img", t.image_path);
    // With no mask the image is overlaid alone; a mask is loaded as imgMask and passed as the
    // mask.
    if (t.mask_path.empty())
        return lines + "Overlay(img, " + place + ")" + kEnd;
    return lines + ImageSourceLine("imgMask", t.mask_path) + "Overlay(img,mask=imgMask, " + place + ")" + kEnd;
}

std::optional<std::string> MakeImageWatermarkLines(const EditSettings& s)
{
    const ImageWatermarkSettings& m = s.image_watermark;
    if (!m.enabled || m.image_path.empty())
        return std::string();
    if (!Writable(m.image_path) || !Writable(m.mask_path))
        return std::nullopt;
    // Same shift as the text watermark: m.x=10 with crop_left=8 gives x=18, and the 64-bit sum
    // cannot overflow.
    const std::string tail = "x=" + Number(int64_t{m.x} + s.crop_left) + ", y=" + Number(int64_t{m.y} + s.crop_top) +
                             ", opacity=" + FormatFixed(m.opacity, 1, 1) + ")" + kEnd;
    std::string lines = ImageSourceLine("img", m.image_path);
    if (m.mask_path.empty())
        return lines + "Overlay(img, " + tail;
    return lines + ImageSourceLine("imgMask", m.mask_path) + "Overlay(img,mask=imgMask, " + tail;
}

std::optional<std::string> MakeVobSubLines(const std::string& subtitle_path)
{
    // A missing subtitle path, or a file that cannot be opened for reading, skips subtitles
    // without failing; only an unquotable path fails.
    if (subtitle_path.empty() || !std::ifstream(subtitle_path))
        return std::string();
    std::string folder;
    GetAppPath(folder);
    const std::string plugin = folder + "/VSFilter.dll";
    if (!Writable(plugin) || !Writable(subtitle_path))
        return std::nullopt;
    return "LoadPlugin(" + Quoted(plugin) + ")" + kEnd + "VobSub(" + Quoted(subtitle_path) + ")" + kEnd;
}

std::optional<std::string> MakeConversionScript(const ScriptSource& source, const EditSettings& settings)
{
    if (!Writable(source.source_path))
        return std::nullopt;
    std::string text = "DirectShowSource(" + Quoted(source.source_path) + ")" + kEnd;
    // When subtitles are off, an empty string stands in, so the check below passes.
    const auto subtitles = source.with_subtitles ? MakeVobSubLines(source.subtitle_path) : std::string();
    const auto image = MakeImageWatermarkLines(settings);
    const auto watermark_text = MakeTextWatermarkLines(settings);
    // A single unquotable path fails the whole script; no partial text is returned.
    if (!subtitles || !image || !watermark_text)
        return std::nullopt;
    // Colours and trim act on the whole frame, both watermarks are placed in source coordinates
    // (the text over the image), and the crop comes last.
    text += *subtitles;
    text += MakeTweakLine(settings);
    text += MakeTrimLine(settings, source.frame_rate);
    text += *image;
    text += *watermark_text;
    text += MakeCropLine(settings);
    return text;
}

bool WriteScriptFile(const std::string& path, const std::string& text)
{
    if (path.empty())
        return false;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    // Writing size()+1 bytes puts the terminating NUL of c_str at the end of the file.
    out.write(text.c_str(), static_cast<std::streamsize>(text.size() + 1));
    out.close();
    // Testing after close catches write and flush failures as well as a failed open.
    return static_cast<bool>(out);
}
