#pragma once
// Writing the script language: the conversion script, a text that opens the source and applies a
// task's edits in a fixed order, and the edit preview's one-line script. Lines end with CR LF; the
// file ends with a NUL byte. script_parser reads what is written here.
//
// A path is written between double quotes, or between triple double quotes when it holds a '"'.
// A path holding '"""', CR, LF or NUL cannot be written even so: the makers that take paths give
// nothing (std::nullopt) for one.

#include <cstdint>
#include <optional>
#include <string>

// What the conversion script applies of a task's edits. Geometry is in source pixels, times in
// milliseconds; the engine fills it from the task's edit record.
struct ScriptTextWatermark {
    bool enabled = false;
    std::string text;        // nothing is overlaid without text
    std::string image_path;  // the text rendered to a bitmap
    std::string mask_path;   // its mask; empty when there is none
    int32_t x = 0, y = 0;    // within the cropped frame
};

struct ScriptImageWatermark {
    bool enabled = false;
    std::string image_path;  // the watermark bitmap
    std::string mask_path;   // its mask; empty when the image needs none
    int32_t x = 0, y = 0;    // within the cropped frame
    float opacity = 1.0f;    // 0 to 1
};

struct ScriptEdits {
    int32_t crop_left = 0, crop_top = 0, crop_right = 0, crop_bottom = 0;
    int64_t trim_start = 0;  // ms
    int64_t trim_end = 0;    // ms; 0: to the end
    ScriptTextWatermark text_watermark;
    ScriptImageWatermark image_watermark;
    // The colour; at these neutral values no Tweak line is written.
    float hue = 0;
    float saturation = 1;
    float brightness = 0;
    float contrast = 1;
    int32_t source_width = 0, source_height = 0;
};

// Whether the path can stand in a script: no '"""', CR, LF or NUL. Files whose path fails this
// are refused when added, so no conversion is left that could never start.
bool CanWriteScriptPath(const std::string& path);
// The path as a script names it: between double quotes, or triple ones when it holds a '"'.
std::string QuoteScriptPath(const std::string& path);

// The area the conversion keeps of a frame_width x frame_height frame with the given crop margins:
// x and y even, the width a multiple of 4, the height even. The edit preview shows the same area.
struct CropArea {
    int64_t x = 0;
    int64_t y = 0;
    int64_t width = 0;
    int64_t height = 0;
};
CropArea ConvertedCropArea(int64_t left, int64_t top, int64_t right, int64_t bottom, int64_t frame_width,
                           int64_t frame_height);
// Crop(x, y, w, h) of ConvertedCropArea of the crop margins and the source size.
std::string MakeCropLine(const ScriptEdits& edits);
// Trim(first,last) in frames of the source frame rate (a decimal text; 0 when not a number). A trim
// over the whole source (start 0, end at or past duration_ms) is Trim(0,0), the whole clip; any
// other end is rounded up to the frame that holds it, so no part of the chosen span is lost.
std::string MakeTrimLine(const ScriptEdits& edits, const std::string& frame_rate, int64_t duration_ms);
// Tweak(...) when a colour setting differs from its neutral value; otherwise empty.
std::string MakeTweakLine(const ScriptEdits& edits);
// The overlay of the rendered text; empty when disabled, without text or without an image.
std::optional<std::string> MakeTextWatermarkLines(const ScriptEdits& edits);
// The overlay of the image with its opacity; empty when disabled or without an image.
std::optional<std::string> MakeImageWatermarkLines(const ScriptEdits& edits);
// The subtitle plug-in from the program folder and the subtitle file, when that file can be read.
std::optional<std::string> MakeVobSubLines(const std::string& subtitle_path);

// The frame the output is written in: its size and display aspect, and the source's display aspect (upright; 0
// when unknown: square pixels). Zero sizes: not known.
struct OutputFrame {
    int64_t width = 0;
    int64_t height = 0;
    double aspect = 0;
    double source_aspect = 0;
    bool operator==(const OutputFrame&) const = default;
};
// Where the picture of a crop area of a source_width x source_height frame lies in the output frame: fitted keeping
// its shape, centred on even rows and columns, black bars around it; the whole frame without margins (the crop then
// only rounds the sides as the encoder needs them) or where the crop already has the frame's shape. Nothing for an
// unknown frame or source size, or an empty crop.
std::optional<CropArea> FittedPictureArea(const CropArea& crop, int64_t source_width, int64_t source_height,
                                          const OutputFrame& frame);
// The cropped picture fitted into the output frame as FittedPictureArea places it: BicubicResize to the fitted
// size, then AddBorders. Empty where the picture fills the frame (the encoder's own scaling to the size then keeps
// its shape) or FittedPictureArea gives nothing.
std::string MakeFitLines(const ScriptEdits& edits, const OutputFrame& frame);

struct ScriptSource {
    std::string source_path;      // opened by the first line
    std::string frame_rate;       // the source's frame rate text, for the trim
    std::string subtitle_path;    // the task's ".sub"
    bool with_subtitles = false;  // whether the subtitle lines are wanted at all
    int64_t duration_ms = 0;      // the source's length: a trim over all of it is no trim
    OutputFrame frame = {};       // where the cropped picture is fitted
};

// The whole script text (without its closing NUL); nothing when a path cannot be written.
std::optional<std::string> MakeConversionScript(const ScriptSource& source, const ScriptEdits& edits);

// The edit preview's script: the one line that opens the source, its path quoted as the conversion
// script quotes it; the line end is CR CR LF.
std::string MakePreviewScript(const std::string& source_path);

// Writes the text and its closing NUL byte, exactly as given, over a regular file only (false where
// something else stands at the path).
bool WriteScriptFile(const std::string& path, const std::string& text);
