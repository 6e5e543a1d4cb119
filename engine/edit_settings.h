#pragma once
// A task's edits: crop, trim, text and image watermarks and colour changes. Geometry is in source
// pixels, times in milliseconds. The edit dialog writes the record; the conversion script reads it.

#include <cstdint>
#include <string>

class IVideoTask;

struct RgbColor {
    uint8_t red = 255;
    uint8_t green = 255;
    uint8_t blue = 255;
};

// The font as the font dialog chose it.
struct WatermarkFont {
    std::string face = "Tahoma";
    int32_t height = -48;  // pixels; negative means the height of the characters without leading
    int32_t weight = 500;
    bool italic = false;
    bool underline = false;
    bool strike_out = false;
};

struct TextWatermarkSettings {
    bool enabled = false;
    std::string text;
    std::string font_face = "Tahoma";
    int32_t font_size = 36;  // points
    RgbColor color;
    int32_t x = 0, y = 0, width = 0, height = 0;  // within the cropped frame
    WatermarkFont font;
    std::string image_path;  // the text rendered to a bitmap by the text page
    std::string mask_path;   // its mask; empty when the page made none
};

struct ImageWatermarkSettings {
    bool enabled = false;
    std::string image_path;                       // the watermark bitmap made by the image page
    std::string mask_path;                        // its mask; empty when the image needs none
    std::string source_image;                     // the file the user chose
    int32_t x = 0, y = 0, width = 0, height = 0;  // within the cropped frame
    float opacity = 1.0f;                         // 0 to 1
};

struct EditSettings {
    int32_t crop_left = 0, crop_top = 0, crop_right = 0, crop_bottom = 0;
    int64_t trim_start = 0;  // ms
    int64_t trim_end = 0;    // ms; InitEditSettings sets the source duration
    TextWatermarkSettings text_watermark;
    ImageWatermarkSettings image_watermark;
    float hue = 0;                // -180 to 180
    float saturation = 1;         // 0 to 10
    float brightness = 0;         // -255 to 255
    float contrast = 1;           // 0 to 10
    IVideoTask* owner = nullptr;  // null: the task cannot be edited
    int32_t source_width = 0, source_height = 0;
    // The crop margins as the crop page shows them before they are applied.
    int32_t live_crop_left = 0, live_crop_top = 0, live_crop_right = 0, live_crop_bottom = 0;
};
