// What the two views show of a generated clip: the whole source, the edited crop area (as the
// conversion keeps it) fitted and padded, colour, and watermarks at their mapped places.

#include <QPainter>

#include "edit/geometry/preview_mapping.h"
#include "tests/edit/preview/preview_fixture.h"

namespace {

const QColor kBackground(56, 56, 56);
const QRect kPane(0, 0, kPaneWidth, kPaneHeight);

TEST_F(PreviewTest, SourceViewShowsTheWholeFrameStretchedOverThePane)
{
    ASSERT_TRUE(StartPaused(Clip("redblue.mp4", kRedBlue))) << player_->LastError();
    const QImage& source = sourceView_.frame();
    ASSERT_EQ(source.size(), QSize(kPaneWidth, kPaneHeight));
    // The halves meet at x = 169.5; a few columns either side are blended by scaling.
    EXPECT_TRUE(AllNear(source, QRect(2, 2, 160, 215), Qt::red, 40));
    EXPECT_TRUE(AllNear(source, QRect(176, 2, 160, 215), Qt::blue, 40));
    // Without a crop the output view shows the same.
    EXPECT_TRUE(AllNear(outputView_.frame(), QRect(2, 2, 160, 215), Qt::red, 40));
    EXPECT_TRUE(AllNear(outputView_.frame(), QRect(176, 2, 160, 215), Qt::blue, 40));
    EXPECT_EQ(player_->LastError(), "");
}

TEST_F(PreviewTest, RightHalfCropShowsBlueInTheFittedRectangleAndPaddingAround)
{
    crop_->Enable(true);
    crop_->SetRect(160, 0, 160, 240);
    ASSERT_TRUE(StartPaused(Clip("redblue.mp4", kRedBlue))) << player_->LastError();
    const auto fitted = FitDisplayRect(kPane, QRect(160, 0, 160, 240), QSize(320, 240));
    ASSERT_TRUE(fitted);
    const QImage& output = outputView_.frame();
    ASSERT_EQ(output.size(), QSize(kPaneWidth, kPaneHeight));
    EXPECT_TRUE(AllNear(output, fitted->adjusted(2, 2, -2, -2), Qt::blue, 40));
    EXPECT_TRUE(AllNear(output, QRect(0, 0, fitted->left(), kPaneHeight), kBackground, 0));
    EXPECT_TRUE(AllNear(output, QRect(fitted->right() + 1, 0, kPaneWidth, kPaneHeight), kBackground, 0));
    // The source view still shows the whole frame.
    EXPECT_TRUE(AllNear(sourceView_.frame(), QRect(2, 2, 160, 215), Qt::red, 40));
}

TEST_F(PreviewTest, AnUnalignedCropShowsTheAreaTheConversionKeeps)
{
    // 100..162 reaches 3 columns into the blue half; the conversion keeps a width of 60, all red.
    crop_->Enable(true);
    crop_->SetRect(100, 1, 63, 237);
    ASSERT_TRUE(StartPaused(Clip("redblue.mp4", kRedBlue))) << player_->LastError();
    EXPECT_NE(player_->AppliedGraph().find("crop=w=60:h=238:x=100:y=0"), std::string::npos) << player_->AppliedGraph();
    const auto fitted = FitDisplayRect(kPane, QRect(100, 0, 60, 238), QSize(320, 240));
    ASSERT_TRUE(fitted);
    const QImage& output = outputView_.frame();
    ASSERT_EQ(output.size(), QSize(kPaneWidth, kPaneHeight));
    EXPECT_TRUE(AllNear(output, fitted->adjusted(1, 1, -1, -1), Qt::red, 40));
    EXPECT_TRUE(AllNear(output, QRect(0, 0, fitted->left(), kPaneHeight), kBackground, 0));
    EXPECT_TRUE(AllNear(output, QRect(fitted->right() + 1, 0, kPaneWidth, kPaneHeight), kBackground, 0));
}

TEST_F(PreviewTest, APictureStoredSidewaysIsEditedUpright)
{
    // Stored 320x240 red left, blue right, tagged to be turned a quarter: upright it is 240x320 with
    // blue above red, and the crop, in upright pixels as the pages give it, takes the lower half.
    const std::string stored = Clip("stored.mp4", kRedBlue);
    const std::string sideways = Clip("sideways.mp4", ("-i " + stored + " -c copy -metadata:s:v:0 rotate=90").c_str());
    crop_->Enable(true);
    crop_->SetRect(0, 160, 240, 160);
    ASSERT_TRUE(StartPaused(sideways)) << player_->LastError();
    EXPECT_EQ(player_->LastError(), "");
    const QImage& source = sourceView_.frame();
    ASSERT_EQ(source.size(), QSize(kPaneWidth, kPaneHeight));
    EXPECT_TRUE(AllNear(source, QRect(2, 2, kPaneWidth - 4, 100), Qt::blue, 40));
    EXPECT_TRUE(AllNear(source, QRect(2, 117, kPaneWidth - 4, 100), Qt::red, 40));
    const auto fitted = FitDisplayRect(kPane, QRect(0, 160, 240, 160), QSize(240, 320));
    ASSERT_TRUE(fitted);
    EXPECT_TRUE(AllNear(outputView_.frame(), fitted->adjusted(2, 2, -2, -2), Qt::red, 40));
}

TEST_F(PreviewTest, CropFrameIsDrawnOverTheSourceViewAtOnce)
{
    cropFrame_->Enable(true);
    cropFrame_->SetRect(0, 0, 320, 240);
    ASSERT_TRUE(StartPaused(Clip("redblue.mp4", kRedBlue))) << player_->LastError();
    const int builds = player_->GraphBuilds();
    cropFrame_->SetRect(160, 120, 80, 60);
    // Handed over within the call, without waiting for mpv.
    const auto marked = MapSourceRectToDisplay(QRect(0, 0, 320, 240), kPane, QRect(160, 120, 80, 60));
    ASSERT_TRUE(marked);
    const QImage& source = sourceView_.frame();
    EXPECT_TRUE(AllNear(source, QRect(marked->left(), marked->top() + 5, 1, 10), Qt::yellow, 0));
    EXPECT_TRUE(AllNear(source, QRect(marked->left() + 5, marked->top() + 5, 10, 10), Qt::blue, 40));
    EXPECT_EQ(player_->GraphBuilds(), builds);
}

TEST_F(PreviewTest, BrightnessRaisesLumaOfTheOutputViewOnly)
{
    ASSERT_TRUE(StartPaused(Clip("grey.mp4", kGrey))) << player_->LastError();
    const double before = Mean(outputView_.frame(), kPane, 3);
    effect_->Enable(true);
    effect_->SetBrightness(60);
    ASSERT_TRUE(WaitFresh());
    EXPECT_GT(Mean(outputView_.frame(), kPane, 3), before + 40);
    EXPECT_NEAR(Mean(sourceView_.frame(), kPane, 3), before, 3);
    // Neutral again.
    effect_->SetBrightness(0);
    ASSERT_TRUE(WaitFresh());
    EXPECT_NEAR(Mean(outputView_.frame(), kPane, 3), before, 3);
}

TEST_F(PreviewTest, WatermarksAppearAtTheirMappedPlacesInTheCropArea)
{
    // The output view shows the right half; the watermarks' rectangles count from its corner.
    crop_->Enable(true);
    crop_->SetRect(160, 0, 160, 240);
    image_->Enable(true);
    image_->SetCropArea(160, 0, 160, 240);
    image_->SetImage(Picture("green.png", {20, 20}, Qt::green));
    image_->SetRect(40, 40, 60, 60);
    // Opaque yellow on the left, see-through on the right.
    QImage text(60, 30, QImage::Format_ARGB32);
    text.fill(Qt::transparent);
    QPainter(&text).fillRect(0, 0, 30, 30, Qt::yellow);
    text_->Enable(true);
    text_->SetCropArea(160, 0, 160, 240);
    text_->SetRect(40, 160, 60, 30);
    text_->SetBitmap(&text, 60, 30);
    ASSERT_TRUE(StartPaused(Clip("redblue.mp4", kRedBlue))) << player_->LastError();

    const QRect shown(160, 0, 160, 240);
    const auto fitted = FitDisplayRect(kPane, shown, QSize(320, 240));
    ASSERT_TRUE(fitted);
    const auto place = [&](QRect rect) { return *MapSourceRectToDisplay(shown, *fitted, rect); };
    const QImage& output = outputView_.frame();
    EXPECT_TRUE(AllNear(output, place({200, 40, 60, 60}).adjusted(3, 3, -3, -3), Qt::green, 40));
    EXPECT_TRUE(AllNear(output, place({200, 110, 60, 40}).adjusted(3, 3, -3, -3), Qt::blue, 40));
    EXPECT_TRUE(AllNear(output, place({200, 160, 30, 30}).adjusted(3, 3, -3, -3), Qt::yellow, 40));
    EXPECT_TRUE(AllNear(output, place({230, 160, 30, 30}).adjusted(3, 3, -3, -3), Qt::blue, 40));
    EXPECT_EQ(player_->LastError(), "");

    // Moved: outlined at once at the new place, shown there once mpv has the new graph.
    image_->SetRect(40, 100, 60, 60);
    const QRect outline = place({200, 100, 60, 60});
    int white = 0;
    for (int x = outline.left(); x < outline.right(); ++x)
        white += outputView_.frame().pixelColor(x, outline.top()) == QColor(Qt::white);
    EXPECT_GT(white, outline.width() / 3);
    ASSERT_TRUE(WaitFresh());
    EXPECT_TRUE(AllNear(output, place({200, 100, 60, 60}).adjusted(3, 3, -3, -3), Qt::green, 40));
    white = 0;
    for (int x = outline.left(); x < outline.right(); ++x)
        white += output.pixelColor(x, outline.top()) == QColor(Qt::white);
    EXPECT_EQ(white, 0);  // the outline goes with the picture that shows the change
    EXPECT_TRUE(AllNear(output, place({200, 40, 60, 50}).adjusted(3, 3, -3, -3), Qt::blue, 40));
}

TEST_F(PreviewTest, AChangedPictureUnderTheSameNameIsShownAnew)
{
    // mpv keeps a graph whose text is unchanged, so the picture must reach it under a fresh name.
    const std::string path = Picture("mark.png", {40, 40}, Qt::green);
    image_->Enable(true);
    image_->SetCropArea(0, 0, 320, 240);
    image_->SetImage(path);
    image_->SetRect(200, 80, 80, 80);
    ASSERT_TRUE(StartPaused(Clip("redblue.mp4", kRedBlue))) << player_->LastError();
    const auto place = *MapSourceRectToDisplay(QRect(0, 0, 320, 240), kPane, QRect(200, 80, 80, 80));
    EXPECT_TRUE(AllNear(outputView_.frame(), place.adjusted(3, 3, -3, -3), Qt::green, 40));

    Picture("mark.png", {40, 40}, Qt::white);
    image_->SetImage(path);
    ASSERT_TRUE(WaitFresh());
    EXPECT_TRUE(AllNear(outputView_.frame(), place.adjusted(3, 3, -3, -3), Qt::white, 40));
}

}  // namespace
