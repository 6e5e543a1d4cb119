#pragma once
// The one mpv video filter graph of the edit preview: each frame is split into the plain source,
// scaled to the source view, and the edited result, scaled to the part of the output view that
// OutputDisplayRect gives and padded to the view in RGB(56,56,56) (in black for the bars of a set
// frame); the two stand side by side in one picture that the player cuts into the views' halves.
// The edits go through the encoder front's own translation, so the preview shows what the
// conversion writes.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <optional>
#include <string>
#include <vector>

#include "script/script_model.h"
#include "script/script_writer.h"

inline constexpr unsigned kPreviewBackground = 0x383838;  // RGB(56,56,56)

// The views' sizes (empty: that view is not shown) and the source frame's (empty while unknown),
// upright; rotation is the clockwise turn the stored pictures take to stand upright (0, 90, 180,
// 270), made first in the graph, so the edits see the frame as the conversion does.
struct PreviewLayout {
    QSize sourceView;
    QSize outputView;
    QSize frame;
    int rotation = 0;
    // The decoded frames' pixel format ("yuv420p"; empty while unknown): the colour is written as the
    // conversion writes it for that format.
    std::string pixelFormat = {};
    // The decoded frames are marked full range (mpv's colour levels): they are converted to the video range
    // before the colour, as the conversion converts them.
    bool fullRange = false;
};

// Both views side by side, as tall as the taller; empty when neither view is shown.
QSize CompositeSize(const PreviewLayout& layout);
// Where each view's picture lies in the composite; empty when the view is not shown.
QRect SourceHalf(const PreviewLayout& layout);
QRect OutputHalf(const PreviewLayout& layout);

// A watermark picture already at its size, with its alpha as a grey mask (empty: opaque), and its
// top-left corner in the whole frame.
struct PreviewOverlay {
    std::string picture;
    std::string mask;
    QPoint at;
};

// The output view's edits in the conversion script's order: colour, the watermarks (image, then
// text), the crop last. Never a trim.
struct OutputEdits {
    std::optional<encoder::TweakEdit> tweak;
    std::vector<PreviewOverlay> overlays;
    std::optional<QRect> crop;
    // The frame the output keeps at its set size and shape: the view stands for it, and the crop stands in it
    // where the conversion puts it, between black bars shown in place of the view's background. None: the
    // output takes the crop's size and shape.
    std::optional<OutputFrame> frame;
};

// The clip the edits make, for the encoder front's translation.
encoder::Clip ClipOfEdits(const OutputEdits& edits);

// The area the conversion keeps of a crop rectangle on the frame, its edges rounded as the
// conversion script rounds them; the rectangle itself while the frame size is unknown.
QRect ConvertedCropRect(const QRect& rect, QSize frame);

// The source area the output view shows: the crop, or the whole frame.
QRect ShownArea(const OutputEdits& edits, QSize frame);

// mpv's pictures carry rows of one colour below the composite that tell which graph drew them: a
// picture mpv filtered before it took the latest graph is told apart by them whatever its timing.
inline constexpr int kPreviewTagRows = 2;
inline constexpr int kPreviewTags = 16;
// The graph text with the rows of tag (taken modulo kPreviewTags) added below.
std::string TaggedPreviewGraph(const std::string& text, unsigned tag);
// The rows' colour for a tag, and the tag a colour read back tells; negative when it tells none.
unsigned PreviewTagColour(unsigned tag);
int PreviewTagOfColour(unsigned rgb);

// The graph text for mpv's lavfi filter (one unlabelled input and output); empty when no view is
// shown. False with a message when the edits cannot be translated (a crop outside a known frame).
bool ComposePreviewGraph(const PreviewLayout& layout, const OutputEdits& edits, std::string& text,
                         std::string& message);
