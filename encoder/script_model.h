#pragma once
// What a conversion script means: the clip it returns, as a source and the edits applied to it in order.

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace encoder {

struct Clip;

// Where a clip's frames come from.
struct ClipSource {
    enum class Kind {
        Media,         // DirectShowSource of a media file: first video stream, audio as the track file says
        DvdTitleSet,   // DirectShowSource of a title set's information file: its VOB files in order
        Image,         // ImageSource: one still picture standing for every frame
    };
    Kind kind = Kind::Media;
    std::string path;
};

// Tweak: hue rotation in degrees, saturation factor, brightness added on the 0-255 luma scale, contrast factor.
struct TweakEdit {
    double hue = 0;
    double saturation = 1;
    double brightness = 0;
    double contrast = 1;
};

// Trim: frames first..last inclusive at the source frame rate; last 0 = to the end.
struct TrimEdit {
    int64_t first = 0;
    int64_t last = 0;
};

// Crop: a width or height of 0 or less counts from the right or bottom edge.
struct CropEdit {
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// Overlay: the picture's top-left corner at x, y; the mask's luma is the alpha (white opaque).
struct OverlayEdit {
    std::shared_ptr<const Clip> picture;
    std::shared_ptr<const Clip> mask;  // null: the picture is opaque
    int32_t x = 0;
    int32_t y = 0;
    double opacity = 1;
};

// VobSub: burn in the bitmap subtitles of the pair x.sub / x.idx.
struct SubtitleEdit {
    std::string sub_path;
};

using Edit = std::variant<TweakEdit, TrimEdit, CropEdit, OverlayEdit, SubtitleEdit>;

struct Clip {
    ClipSource source;
    std::vector<Edit> edits;  // applied in this order
};

// A parsed script: the clip it returns ("last" after the final statement).
struct Script {
    std::shared_ptr<const Clip> result;
};

}  // namespace encoder
