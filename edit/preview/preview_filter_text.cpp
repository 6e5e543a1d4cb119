/*
 * Builds the text of the single mpv lavfi graph that shows the source and the edited output side
 * by side, plus helpers around it. ComposePreviewGraph scales the source branch into packed RGB.
 * It runs the edits through encoder::BuildFilterGraph using the clip ClipOfEdits makes, fits the
 * result into the output view with OutputDisplayRect and pads it, then joins both branches with
 * split and hstack, with the upright filter in front. CompositeSize, SourceHalf and OutputHalf
 * describe the same geometry so the player can cut the picture back apart. The tag helpers add and
 * read the coloured rows that say which graph drew a picture.
 */
#include "edit/preview/preview_filter_text.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>

#include "edit/geometry/preview_mapping.h"
#include "playback/video_rotation.h"
#include "script/ffmpeg_filter_graph.h"
#include "script/script_writer.h"

namespace {

// Example: Size("scale", {640,360}) gives "scale=w=640:h=360". PadTo reuses it and appends pad's
// own options.
std::string Size(const char* filter, QSize size)
{
    return std::string(filter) + "=w=" + std::to_string(size.width()) + ":h=" + std::to_string(size.height());
}

// The background constant written as a hexadecimal colour that libavfilter's color option reads.
std::string Background()
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%06x", kPreviewBackground);
    return text;
}

// Scaled straight into packed RGB: the pad colour is then exact and mpv draws the frame unconverted.
// Square pixels, so that mpv stretches nothing again.
std::string ToRgb(QSize size)
{
    return Size("scale", size) + ",setsar=1,format=bgr0";
}

// Pads the picture to size, placing it at the given point. The leading comma lets the result chain
// onto the filter before it.
std::string PadTo(QSize size, QPoint at, const std::string& colour = Background())
{
    return "," + Size("pad", size) + ":x=" + std::to_string(at.x()) + ":y=" + std::to_string(at.y()) +
           ":color=" + colour;
}

// A clip whose source is the image file at path; each overlay picture and each mask is given to
// the encoder front this way.
std::shared_ptr<const encoder::Clip> Picture(const std::string& path)
{
    auto source = std::make_shared<encoder::ClipSource>();
    source->kind = encoder::ClipSource::Kind::Image;
    source->path = path;
    auto clip = std::make_shared<encoder::Clip>();
    clip->source = source;
    return clip;
}

}  // namespace

// A hidden view counts as zero width and height. Example: a 640x360 source view and a 400x400
// output view make a 1040x400 composite.
QSize CompositeSize(const PreviewLayout& layout)
{
    const QSize source = layout.sourceView.isEmpty() ? QSize() : layout.sourceView;
    const QSize output = layout.outputView.isEmpty() ? QSize() : layout.outputView;
    if (source.isEmpty() && output.isEmpty())
        return {};
    return QSize(std::max(source.width(), 0) + std::max(output.width(), 0),
                 std::max({source.height(), output.height(), 0}));
}

QRect SourceHalf(const PreviewLayout& layout)
{
    return layout.sourceView.isEmpty() ? QRect() : QRect(QPoint(0, 0), layout.sourceView);
}

// The output half sits to the right of the source half, or at the left edge when the source view
// is hidden.
QRect OutputHalf(const PreviewLayout& layout)
{
    if (layout.outputView.isEmpty())
        return {};
    const int left = layout.sourceView.isEmpty() ? 0 : layout.sourceView.width();
    return QRect(QPoint(left, 0), layout.outputView);
}

// The clip gets a default-made ClipSource. The edits are added in the conversion script's order:
// colour first, then each overlay, the crop last.
encoder::Clip ClipOfEdits(const OutputEdits& edits)
{
    auto source = std::make_shared<encoder::ClipSource>();
    encoder::Clip clip;
    clip.source = source;
    if (edits.tweak)
        clip.edits = clip.edits.With(*edits.tweak);
    for (const PreviewOverlay& overlay : edits.overlays) {
        encoder::OverlayEdit edit;
        edit.picture = Picture(overlay.picture);
        // An empty mask path leaves the overlay without a mask, so its picture is drawn opaque.
        if (!overlay.mask.empty())
            edit.mask = Picture(overlay.mask);
        edit.x = overlay.at.x();
        edit.y = overlay.at.y();
        clip.edits = clip.edits.With(edit);
    }
    if (edits.crop)
        clip.edits = clip.edits.With(
            encoder::CropEdit{edits.crop->x(), edits.crop->y(), edits.crop->width(), edits.crop->height()});
    return clip;
}

// The margins are rebuilt from the rectangle and the frame in 64-bit so ConvertedCropArea can
// round them as the conversion does. Example: QRect(10,20,100,80) on 1920x1080 gives a right
// margin of 1810 and a bottom margin of 980.
QRect ConvertedCropRect(const QRect& rect, QSize frame)
{
    if (frame.isEmpty())
        return rect;
    const int64_t width = frame.width(), height = frame.height();
    const CropArea area = ConvertedCropArea(rect.x(), rect.y(), width - rect.x() - rect.width(),
                                            height - rect.y() - rect.height(), width, height);
    // A result outside int range cannot become a QRect. In that case the rectangle is returned
    // unchanged, as it is for an unknown frame.
    const auto fits = [](int64_t value) {
        return value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max();
    };
    if (!fits(area.x) || !fits(area.y) || !fits(area.width) || !fits(area.height))
        return rect;
    return QRect(static_cast<int>(area.x), static_cast<int>(area.y), static_cast<int>(area.width),
                 static_cast<int>(area.height));
}

QRect ShownArea(const OutputEdits& edits, QSize frame)
{
    return edits.crop ? *edits.crop : QRect(QPoint(0, 0), frame);
}

// Example: tag 3 gives red 3*16+8 = 56, so the colour is 0x382ad5. Tags wrap at kPreviewTags, so
// tag 19 gives the same colour.
unsigned PreviewTagColour(unsigned tag)
{
    // Far apart in red, and green and blue fixed: a picture of the source never matches by chance
    // in all three, and a rounding on the way back leaves the tag readable.
    const unsigned red = (tag % kPreviewTags) * 16 + 8;
    return red << 16 | 0x2a << 8 | 0xd5;
}

// Each channel may drift by up to 6 and still read. Red from 50 to 62 reads as tag 3, since red%16
// stays within 2..14. Green and blue must stay within 6 of 0x2a and 0xd5; otherwise the result is
// -1.
int PreviewTagOfColour(unsigned rgb)
{
    const int red = static_cast<int>(rgb >> 16 & 0xff);
    const int green = static_cast<int>(rgb >> 8 & 0xff);
    const int blue = static_cast<int>(rgb & 0xff);
    if (std::abs(green - 0x2a) > 6 || std::abs(blue - 0xd5) > 6 || std::abs(red % 16 - 8) > 6)
        return -1;
    return red / 16;
}

// An empty text stays empty, so a graph that shows nothing gets no tag rows. Otherwise the pad
// adds kPreviewTagRows rows below the picture, which stays at the top because y=0.
std::string TaggedPreviewGraph(const std::string& text, unsigned tag)
{
    if (text.empty())
        return text;
    char colour[16];
    std::snprintf(colour, sizeof colour, "0x%06x", PreviewTagColour(tag));
    // The composite is packed RGB: the rows keep their colour exactly.
    return text + ",pad=w=iw:h=ih+" + std::to_string(kPreviewTagRows) + ":x=0:y=0:color=" + colour;
}

// When no view is shown, text stays empty and the result is true: that is no graph, not an error.
bool ComposePreviewGraph(const PreviewLayout& layout, const OutputEdits& edits, std::string& text, std::string& message)
{
    text.clear();
    const QSize composite = CompositeSize(layout);
    if (composite.isEmpty())
        return true;
    const int height = composite.height();
    const bool source = !layout.sourceView.isEmpty();
    const bool output = !layout.outputView.isEmpty();

    std::string sourceChain;
    if (source) {
        sourceChain = ToRgb(layout.sourceView);
        // A source view shorter than the composite is padded below in the background colour, up to
        // the shared height that hstack needs.
        if (layout.sourceView.height() < height)
            sourceChain += PadTo({layout.sourceView.width(), height}, {0, 0});
    }

    std::string outputChain;
    if (output) {
        // The upright frame as the encoder front sees it, entering under the pvin label. An
        // unknown (negative) frame size is passed as 0.
        encoder::GraphInputs inputs;
        inputs.video = "pvin";
        inputs.width = std::max(layout.frame.width(), 0);
        inputs.height = std::max(layout.frame.height(), 0);
        inputs.pixel_format = layout.pixelFormat;
        inputs.full_range = layout.fullRange;
        encoder::GraphRequest request;
        request.audio = false;
        request.video_out = "pvedit";
        encoder::FilterGraph graph;
        if (!encoder::BuildFilterGraph(ClipOfEdits(edits), inputs, request, graph, message))
            return false;
        // When the encoder front added no video filter, the output branch reads pvin directly.
        // Otherwise the encoder's graph consumes pvin and its pvedit output is taken.
        const std::string edited = graph.video_filtered ? "pvedit" : "pvin";
        if (graph.video_filtered)
            outputChain = graph.text + ";";
        outputChain += "[" + edited + "]";
        // The output is fitted into its view but padded to the composite height, so both halves
        // line up for hstack.
        const QSize view(layout.outputView.width(), height);
        const auto fitted = OutputDisplayRect(QRect(QPoint(0, 0), layout.outputView), ShownArea(edits, layout.frame),
                                              layout.frame, edits.frame);
        // When a set frame has a crop, the bars around it are black; in every other case the pad
        // takes the view's background.
        if (fitted)
            outputChain += ToRgb(fitted->size()) +
                           PadTo(view, fitted->topLeft(), edits.frame && edits.crop ? "black" : Background());
        else
            outputChain += ToRgb(view) + ",lutrgb=r=56:g=56:b=56";  // nothing to show yet
    }

    // With both views, the frame is split into pvsrc and pvin. With the output view alone, null
    // labels the input pvin so the encoder graph's labelled input still binds.
    if (source && output)
        text = "split=2[pvsrc][pvin];[pvsrc]" + sourceChain + "[pvsv];" + outputChain +
               "[pvov];[pvsv][pvov]hstack=inputs=2";
    else if (source)
        text = sourceChain;
    else
        text = "null[pvin];" + outputChain;
    // Placed in front of the whole text, so both branches and the frame size the edits were
    // translated for are upright.
    const std::string upright = UprightFilter(layout.rotation);
    if (!upright.empty())
        text = upright + "," + text;
    return true;
}
