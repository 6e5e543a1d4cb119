// The preview graph's text: the views side by side at the fitted place, the edits in the script's
// order, and what is refused; the preview volume's mapping onto mpv's cubic volume.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "edit/preview/preview_filter_text.h"
#include "playback/mpv_volume.h"
#include "script/ffmpeg_filter_graph.h"

namespace {

const QSize kPane(339, 219);

size_t Find(const std::string& text, const std::string& part)
{
    const size_t at = text.find(part);
    EXPECT_NE(at, std::string::npos) << part << " in " << text;
    return at;
}

TEST(PreviewGraph, TheTagRowsTellTheGraphAndNoPictureColourPassesForOne)
{
    for (unsigned tag = 0; tag < 2 * kPreviewTags; ++tag) {
        const unsigned colour = PreviewTagColour(tag);
        EXPECT_EQ(PreviewTagOfColour(colour), static_cast<int>(tag % kPreviewTags)) << tag;
        // Read back a little off, it is still the same.
        EXPECT_EQ(PreviewTagOfColour(colour + 0x030303), static_cast<int>(tag % kPreviewTags)) << tag;
        char hex[16];
        std::snprintf(hex, sizeof hex, "0x%06x", colour);
        const std::string tagged = TaggedPreviewGraph("split=2[a][b];[a][b]hstack", tag);
        EXPECT_EQ(tagged, "split=2[a][b];[a][b]hstack,pad=w=iw:h=ih+" + std::to_string(kPreviewTagRows) +
                              ":x=0:y=0:color=" + hex);
    }
    for (unsigned colour : {0x000000u, 0xffffffu, kPreviewBackground, 0xff0000u, 0x0000ffu, 0x808080u})
        EXPECT_LT(PreviewTagOfColour(colour), 0) << std::hex << colour;
    EXPECT_EQ(TaggedPreviewGraph("", 3), "");
}

TEST(PreviewGraph, ViewsStandSideBySideAsTallAsTheTaller)
{
    struct Case {
        QSize source, output;
        QSize composite;
        QRect sourceHalf, outputHalf;
    };
    const Case cases[] = {
        {kPane, kPane, {678, 219}, {0, 0, 339, 219}, {339, 0, 339, 219}},
        {kPane, {200, 100}, {539, 219}, {0, 0, 339, 219}, {339, 0, 200, 100}},
        {{}, kPane, kPane, {}, {0, 0, 339, 219}},
        {kPane, {0, 50}, kPane, {0, 0, 339, 219}, {}},
        {{}, {}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        const PreviewLayout layout{c.source, c.output, {320, 240}};
        EXPECT_EQ(CompositeSize(layout), c.composite);
        EXPECT_EQ(SourceHalf(layout), c.sourceHalf);
        EXPECT_EQ(OutputHalf(layout), c.outputHalf);
    }
}

TEST(PreviewGraph, OutputIsScaledToTheFittedRectangleAndPaddedInTheBackground)
{
    OutputEdits edits;
    edits.crop = QRect(160, 0, 160, 240);
    std::string text, message;
    ASSERT_TRUE(ComposePreviewGraph({kPane, kPane, {320, 240}}, edits, text, message)) << message;
    // FitDisplayRect puts the 160x240 half of a 320x240 frame at 85,0 169x219 in the pane.
    Find(text, "split=2[pvsrc][pvin]");
    Find(text, "[pvsrc]scale=w=339:h=219,setsar=1,format=bgr0[pvsv]");
    const size_t crop = Find(text, "crop=w=160:h=240:x=160:y=0");
    const size_t fit = Find(text, "scale=w=169:h=219,setsar=1,format=bgr0,pad=w=339:h=219:x=85:y=0:color=0x383838");
    EXPECT_LT(crop, fit);
    const std::string last = ";[pvsv][pvov]hstack=inputs=2";  // unlabelled: mpv's output
    EXPECT_EQ(text.substr(text.size() - last.size()), last);
}

// Into an output frame of a set size the crop is written between black bars: the view, standing for that frame
// stretched over it, pads the crop in black where the frame holds it; without a crop there are no bars to show.
TEST(PreviewGraph, AFramedOutputShowsTheCropBetweenBlackBars)
{
    OutputEdits edits;
    edits.crop = QRect(160, 0, 160, 240);
    edits.frame = OutputFrame{320, 240, 4.0 / 3, 4.0 / 3};
    std::string text, message;
    ASSERT_TRUE(ComposePreviewGraph({kPane, kPane, {320, 240}}, edits, text, message)) << message;
    Find(text, "[pvsrc]scale=w=339:h=219,setsar=1,format=bgr0[pvsv]");
    Find(text, "scale=w=169:h=219,setsar=1,format=bgr0,pad=w=339:h=219:x=85:y=0:color=black");
    // In a 16:9 frame of 640x360 the 2:3 half is 240 columns from 200: 127 of the pane's 339 from 106.
    edits.frame = OutputFrame{640, 360, 16.0 / 9, 4.0 / 3};
    ASSERT_TRUE(ComposePreviewGraph({kPane, kPane, {320, 240}}, edits, text, message)) << message;
    Find(text, "scale=w=127:h=219,setsar=1,format=bgr0,pad=w=339:h=219:x=106:y=0:color=black");
    edits.crop.reset();
    ASSERT_TRUE(ComposePreviewGraph({{}, kPane, {320, 240}}, edits, text, message)) << message;
    Find(text, "scale=w=339:h=219,setsar=1,format=bgr0,pad=w=339:h=219:x=0:y=0:color=0x383838");
}

TEST(PreviewGraph, EditsFollowTheScriptsOrderAndNeverTrim)
{
    OutputEdits edits;
    edits.crop = QRect(0, 0, 160, 120);
    edits.overlays.push_back({"/t/pic.png", "/t/mask.png", {30, 40}});
    edits.tweak = encoder::TweakEdit{0, 2, 10, 1};
    std::string text, message;
    ASSERT_TRUE(ComposePreviewGraph({{}, kPane, {320, 240}}, edits, text, message)) << message;
    const size_t hue = Find(text, "hue=");
    const size_t luma = Find(text, "lutyuv=");
    const size_t overlay = Find(text, "overlay=x=30:y=40");
    const size_t crop = Find(text, "crop=w=160:h=120");
    EXPECT_LT(hue, overlay);
    EXPECT_LT(luma, overlay);
    EXPECT_LT(overlay, crop);
    Find(text, "alphamerge");
    EXPECT_EQ(text.find("trim"), std::string::npos);
    EXPECT_EQ(text.find("hstack"), std::string::npos);  // one view: nothing to stack
}

// The output view's edits are the conversion's filter text for the source's pixel format: eq where the
// conversion writes eq, the tables or the hue filter where it keeps them, the crop first where it moves it.
TEST(PreviewGraph, EditsAreWrittenAsTheConversionWritesThemForThePixelFormat)
{
    OutputEdits edits;
    edits.crop = QRect(8, 8, 304, 224);
    edits.overlays.push_back({"/t/pic.png", "/t/mask.png", {30, 40}});
    const encoder::TweakEdit tweaks[] = {{0, 1.2, 12, 1.1}, {0, 2.5, 0, 1}, {30, 1.2, 12, 1.1}, {0, 1, 0, 10}};
    for (const encoder::TweakEdit& tweak : tweaks) {
        edits.tweak = tweak;
        for (const char* format : {"yuv420p", "yuv422p", "yuv444p", "yuv420p10le", "nv12", "yuvj420p", "gray", ""})
            for (const bool fullRange : {false, true}) {
                PreviewLayout layout{{}, kPane, {320, 240}};
                layout.pixelFormat = format;
                layout.fullRange = fullRange;
                std::string text, message;
                ASSERT_TRUE(ComposePreviewGraph(layout, edits, text, message)) << message;
                encoder::GraphInputs inputs;
                inputs.video = "pvin";
                inputs.width = 320;
                inputs.height = 240;
                inputs.pixel_format = format;
                inputs.full_range = fullRange;
                encoder::GraphRequest request;
                request.audio = false;
                request.video_out = "pvedit";
                encoder::FilterGraph conversion;
                ASSERT_TRUE(encoder::BuildFilterGraph(ClipOfEdits(edits), inputs, request, conversion, message))
                    << message;
                Find(text, conversion.text + ";");
            }
    }
    // The source's 8-bit frames take the colour through eq, as the conversion's do.
    PreviewLayout layout{{}, kPane, {320, 240}};
    layout.pixelFormat = "yuv420p";
    edits.tweak = tweaks[0];
    std::string text, message;
    ASSERT_TRUE(ComposePreviewGraph(layout, edits, text, message)) << message;
    Find(text, "eq=contrast=");
    // mpv hands over full-range frames in the plain YUV formats, marked full range: they are converted to the
    // video range before the colour, as the conversion converts them.
    EXPECT_EQ(text.find("in_range=full"), std::string::npos) << text;
    layout.fullRange = true;
    ASSERT_TRUE(ComposePreviewGraph(layout, edits, text, message)) << message;
    EXPECT_LT(Find(text, "scale=in_range=full:out_range=limited,format=pix_fmts=yuv420p,"), Find(text, "eq=contrast="));
}

TEST(PreviewGraph, UnknownFrameShowsTheBackgroundAndABadCropIsRefused)
{
    std::string text, message;
    ASSERT_TRUE(ComposePreviewGraph({kPane, kPane, {}}, {}, text, message));
    Find(text, "lutrgb=r=56:g=56:b=56");

    OutputEdits outside;
    outside.crop = QRect(200, 0, 200, 240);
    EXPECT_FALSE(ComposePreviewGraph({kPane, kPane, {320, 240}}, outside, text, message));
    EXPECT_NE(message, "");

    ASSERT_TRUE(ComposePreviewGraph({{}, {}, {320, 240}}, {}, text, message));
    EXPECT_EQ(text, "");
}

TEST(PreviewVolume, SliderIsLinearInAmplitude)
{
    for (int volume : {1, 25, 50, 100, 200, 400}) {
        SCOPED_TRACE(volume);
        const double percent = MpvVolumeFromPreviewVolume(volume);
        // mpv plays at (percent / 100)^3 of the source's amplitude.
        EXPECT_NEAR(std::pow(percent / 100, 3), volume / 100.0, 1e-9);
    }
    EXPECT_EQ(MpvVolumeFromPreviewVolume(0), 0);
    EXPECT_EQ(MpvVolumeFromPreviewVolume(-3), 0);
    EXPECT_EQ(MpvVolumeFromPreviewVolume(1000), MpvVolumeFromPreviewVolume(400));
    EXPECT_NEAR(MpvVolumeForPreviewMax(), 158.74, 0.01);
}

}  // namespace
