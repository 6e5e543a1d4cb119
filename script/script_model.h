#pragma once
// What a conversion script means: the clip it returns, as a source and the edits applied to it in order.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace encoder {

struct Clip;

// Where a clip's frames come from.
struct ClipSource {
    enum class Kind {
        Media,        // DirectShowSource of a media file: first video stream, audio as the track file says
        DvdTitleSet,  // DirectShowSource of a title set's information file: its VOB files in order
        Image,        // ImageSource: one still picture standing for every frame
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

// BicubicResize: the picture scaled to width x height.
struct ResizeEdit {
    int32_t width = 0;
    int32_t height = 0;
};

// AddBorders: black bars of these widths added around the picture.
struct BordersEdit {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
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

using Edit = std::variant<TweakEdit, TrimEdit, CropEdit, OverlayEdit, SubtitleEdit, ResizeEdit, BordersEdit>;

// A clip's edits, oldest first. A list made from another by one more edit shares all of the other's edits,
// so every statement of a script costs the same whatever came before it.
class EditList {
public:
    // This list with edit appended; this list itself is unchanged.
    EditList With(Edit edit) const;
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    // The edits in the order they apply.
    std::vector<std::reference_wrapper<const Edit>> InOrder() const;

private:
    struct Node {
        Edit edit;
        mutable std::shared_ptr<const Node> previous;
        Node(Edit e, std::shared_ptr<const Node> p) : edit(std::move(e)), previous(std::move(p)) {}
        Node(const Node&) = delete;
        Node& operator=(const Node&) = delete;
        // Releases the chain one node at a time: a long list must not recurse once per node.
        ~Node();
    };
    std::shared_ptr<const Node> last_;
    size_t size_ = 0;
};

struct Clip {
    std::shared_ptr<const ClipSource> source;  // never null; shared by the clips made from one another
    EditList edits;
    int picture_depth = 0;  // how deep the pictures laid over this clip (and over those pictures) nest
};

// A parsed script: the clip it returns ("last" after the final statement).
struct Script {
    std::shared_ptr<const Clip> result;
};

}  // namespace encoder
