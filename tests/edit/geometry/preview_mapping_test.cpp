// Display-to-source mapping, its inverse and the output view's fitted rectangle.

#include <gtest/gtest.h>

#include "edit/geometry/preview_mapping.h"
#include "tests/app/qt_printers.h"

namespace {

// The pane's proportion differs from every source used here, so each axis scales on its own.
const QRect kPane(0, 0, 339, 219);

struct FitCase {
    const char* name;
    QSize source;
    QRect crop;
    QRect fitted;
};

// The expectations fit this rule: the crop is first scaled per axis as the frame is on the pane,
// then fitted whole into the pane and centred. For example, the wide crop 640 x 240 becomes 339 x
// 109.5, takes the full width at height 109, and sits at top (219 − 109) ÷ 2 = 55.
TEST(FitDisplayRect, CropAreaKeepsTheFramesStretchAndIsCentred)
{
    const FitCase cases[] = {
        {"whole frame fills the pane", {640, 480}, {0, 0, 640, 480}, kPane},
        {"crop in the frame's proportion", {640, 480}, {160, 120, 320, 240}, {0, 0, 338, 219}},
        {"wide crop: full width, centred vertically", {640, 480}, {0, 100, 640, 240}, {0, 55, 339, 109}},
        {"tall crop: full height, centred horizontally", {640, 480}, {320, 0, 320, 480}, {85, 0, 169, 219}},
        {"wide source, square crop", {1280, 720}, {280, 0, 720, 720}, {74, 0, 190, 219}},
        {"wide source, whole frame", {1280, 720}, {0, 0, 1280, 720}, kPane},
        {"tall source, wide crop", {480, 854}, {0, 327, 480, 200}, {0, 84, 339, 51}},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto fitted = FitDisplayRect(kPane, c.crop, c.source);
        // The assert stops the comparison before dereferencing an empty result.
        ASSERT_TRUE(fitted.has_value());
        EXPECT_EQ(*fitted, c.fitted);
    }
}

// The thin crop scales to 1 × 219 ÷ 480 = 0.46 rows, which truncates to zero, so there is nothing
// to fit.
TEST(FitDisplayRect, NothingToFitGivesNothing)
{
    const FitCase cases[] = {
        {"source without width", {0, 480}, {0, 0, 640, 480}, {}},
        {"source without height", {640, 0}, {0, 0, 640, 480}, {}},
        {"empty crop area", {640, 480}, {0, 0, 0, 480}, {}},
        {"crop so thin it gets no display row", {640, 480}, {0, 0, 640, 1}, {}},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(FitDisplayRect(kPane, c.crop, c.source).has_value());
    }
    // An empty pane gives nothing even when the source and crop are whole.
    EXPECT_FALSE(FitDisplayRect(QRect(0, 0, 0, 0), {0, 0, 640, 480}, {640, 480}).has_value());
    EXPECT_FALSE(FitDisplayRect(QRect(0, 0, 339, 0), {0, 0, 640, 480}, {640, 480}).has_value());
}

struct MapCase {
    const char* name;
    QRect shown;
    QRect display;
    QPoint point;
    QPoint mapped;
};

// The cases fit the rule shown.x + (p − display.x) × shown.width ÷ display.width on each axis,
// truncated. For example, 169 × 640 ÷ 339 = 319.05 gives 319.
TEST(MapDisplayToSource, ScalesPerAxisAndTruncatesTowardZero)
{
    const QRect frame(0, 0, 640, 480);
    const QRect rightHalf(320, 0, 320, 480);
    const QRect rightHalfFitted(85, 0, 169, 219);
    // The left-of-rectangle case gives −1 × 320 ÷ 169 = −1.89, which truncates to −1, so the
    // result is 320 − 1 = 319. Rounding down would give 318 instead.
    const MapCase cases[] = {
        {"origin", frame, kPane, {0, 0}, {0, 0}},
        {"middle", frame, kPane, {169, 109}, {319, 238}},
        {"last pixel", frame, kPane, {338, 218}, {638, 477}},
        {"cropped: fitted origin is the crop's corner", rightHalf, rightHalfFitted, {85, 0}, {320, 0}},
        {"cropped: last pixel", rightHalf, rightHalfFitted, {253, 218}, {638, 477}},
        {"left of the fitted rectangle truncates toward zero", rightHalf, rightHalfFitted, {84, 0}, {319, 0}},
        {"wide source", {0, 0, 1280, 720}, kPane, {100, 100}, {377, 328}},
        {"tall source", {0, 0, 480, 854}, kPane, {100, 100}, {141, 389}},
    };
    for (const MapCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto mapped = MapDisplayToSource(c.shown, c.display, c.point);
        ASSERT_TRUE(mapped.has_value());
        EXPECT_EQ(*mapped, c.mapped);
    }
}

// A zero extent on either the shown rectangle or the display would be a divisor, so these give no
// point.
TEST(MapDisplayToSource, ZeroSourceOrEmptyPaneMapsNothing)
{
    EXPECT_FALSE(MapDisplayToSource({0, 0, 0, 480}, kPane, {10, 10}).has_value());
    EXPECT_FALSE(MapDisplayToSource({0, 0, 640, 0}, kPane, {10, 10}).has_value());
    EXPECT_FALSE(MapDisplayToSource({0, 0, 640, 480}, {0, 0, 0, 0}, {0, 0}).has_value());
    EXPECT_FALSE(MapDisplayToSource({0, 0, 640, 480}, {0, 0, 339, 0}, {0, 0}).has_value());
    EXPECT_FALSE(MapSourceToDisplay({0, 0, 0, 0}, kPane, {0, 0}).has_value());
    EXPECT_FALSE(MapSourceToDisplay({0, 0, 640, 480}, {5, 5, 0, 10}, {0, 0}).has_value());
}

// The mapping runs the other way, truncated. For example, 320 × 339 ÷ 640 = 169.5 gives 169.
TEST(MapSourceToDisplay, PlacesSourcePointsAndRectanglesOnThePane)
{
    const QRect frame(0, 0, 640, 480);
    EXPECT_EQ(MapSourceToDisplay(frame, kPane, {0, 0}), QPoint(0, 0));
    EXPECT_EQ(MapSourceToDisplay(frame, kPane, {320, 240}), QPoint(169, 109));
    // The far corner maps one past the pane's last pixel, and rectangles are mapped from that
    // exclusive corner. The crop 320 to 640 therefore becomes 169 to 339, width 170.
    EXPECT_EQ(MapSourceToDisplay(frame, kPane, {640, 480}), QPoint(339, 219));
    // The watermark's corners 320, 240 and 480, 480 map to 85, 109 and 85 + 84, 219. That gives
    // width 84 and height 110.
    EXPECT_EQ(MapSourceToDisplay({320, 0, 320, 480}, {85, 0, 169, 219}, {320, 480}), QPoint(85, 219));
    // The crop frame drawn over the source view.
    EXPECT_EQ(MapSourceRectToDisplay(frame, kPane, {320, 0, 320, 480}), QRect(169, 0, 170, 219));
    // A watermark in absolute frame pixels, drawn over the output view of a right-half crop.
    EXPECT_EQ(MapSourceRectToDisplay({320, 0, 320, 480}, {85, 0, 169, 219}, {320, 240, 160, 240}),
              QRect(85, 109, 84, 110));
}

// Every tested pixel must map back from the first display pixel inside it.
TEST(MapSourceToDisplay, MapsBackToTheSamePixelOnABiggerPane)
{
    // On a pane larger than the frame every source pixel has display pixels, and its first display
    // pixel maps back to it.
    const QRect frame(0, 0, 320, 240);
    const QRect pane(0, 0, 677, 481);
    for (int x = 0; x < frame.width(); x += 7) {
        for (int y = 0; y < frame.height(); y += 5) {
            const auto display = MapSourceToDisplay(frame, pane, {x, y});
            ASSERT_TRUE(display.has_value());
            // Ceil of the exact place: the first display pixel inside the source pixel.
            const QPoint first((x * pane.width() + frame.width() - 1) / frame.width(),
                               (y * pane.height() + frame.height() - 1) / frame.height());
            // Going from display back to source must land on the same source pixel at its first
            // display pixel.
            EXPECT_EQ(MapDisplayToSource(frame, pane, first), QPoint(x, y)) << x << "," << y;
            // Mapping to the display truncates, so it never lands past that first pixel.
            EXPECT_LE(display->x(), first.x());
            EXPECT_LE(display->y(), first.y());
        }
    }
}

// The flag chooses the output view. The source view shows the whole frame on the whole pane, and
// the output view shows the crop on its fitted rectangle.
TEST(PaneMappingFor, SourceViewShowsTheFrameAndOutputViewTheFittedCrop)
{
    const QRect crop(320, 0, 320, 480);
    const auto source = PaneMappingFor(kPane, {640, 480}, crop, false);
    ASSERT_TRUE(source.has_value());
    EXPECT_EQ(source->shown, QRect(0, 0, 640, 480));
    EXPECT_EQ(source->display, kPane);
    const auto output = PaneMappingFor(kPane, {640, 480}, crop, true);
    ASSERT_TRUE(output.has_value());
    EXPECT_EQ(output->shown, crop);
    EXPECT_EQ(output->display, QRect(85, 0, 169, 219));

    // A frame with no size gives nothing even in the source view, which does not use the crop.
    EXPECT_FALSE(PaneMappingFor(kPane, {0, 0}, crop, false).has_value());
    EXPECT_FALSE(PaneMappingFor(kPane, {0, 0}, {0, 0, 0, 0}, true).has_value());
    // An empty pane gives nothing in either view.
    EXPECT_FALSE(PaneMappingFor({0, 0, 0, 0}, {640, 480}, crop, false).has_value());
    EXPECT_FALSE(PaneMappingFor({0, 0, 0, 0}, {640, 480}, crop, true).has_value());
}

}  // namespace
