// A page's drag in progress: the zone a button-down grabs, the steps moves apply, the cursors.

#include <gtest/gtest.h>

#include "tests/app/qt_printers.h"
#include "tests/edit/crop_test_page.h"

namespace {

// 200 x 100 at (100, 100) on a 200 x 100 display: zones 5 source pixels either side of each edge.
const QRect kDisplay(0, 0, 200, 100);
// The frame bounds every move, which is why the body drag below stops at 0, 0.
const QSize kFrame(640, 480);

TEST(PreviewDragPage, BodyDragMovesByTheSourceDeltaUntilButtonUp)
{
    // A move of 10, 5 from the button-down point shifts the object by exactly 10, 5.
    CropTestPage page(PreviewView::Source, {100, 100, 200, 100}, kFrame);
    EXPECT_EQ(page.OnPreviewButtonDown(kDisplay, {150, 150}), Qt::SizeAllCursor);
    EXPECT_EQ(page.dragZone(), DragZone::Body);
    EXPECT_EQ(page.displayRect(), kDisplay);

    // While a zone is held, a move returns no cursor, so the cursor stays as it is.
    EXPECT_EQ(page.OnPreviewMouseMove(true, {160, 155}, kDisplay), std::nullopt);
    EXPECT_EQ(page.object, QRect(110, 105, 200, 100));
    EXPECT_EQ(page.OnPreviewMouseMove(true, {170, 145}, kDisplay), std::nullopt);
    EXPECT_EQ(page.object, QRect(120, 95, 200, 100));
    // Each step is measured from the last point passed in, not from the button-down point.
    EXPECT_EQ(page.lastDragPoint(), QPoint(170, 145));

    // Past the frame's corner the object stops at it; the next step starts from the last point.
    page.OnPreviewMouseMove(true, {-500, -500}, kDisplay);
    EXPECT_EQ(page.object, QRect(0, 0, 200, 100));
    // The delta is 10, 0 from the last point, not from where the object stopped. The object
    // therefore moves off the corner at once.
    page.OnPreviewMouseMove(true, {-490, -500}, kDisplay);
    EXPECT_EQ(page.object, QRect(10, 0, 200, 100));

    // Button-up clears the zone, and after that a move with the button held changes neither steps
    // nor the object.
    EXPECT_EQ(page.OnPreviewButtonUp(kDisplay, {300, 300}), Qt::ArrowCursor);
    EXPECT_EQ(page.dragZone(), DragZone::None);
    const int steps = page.steps;
    page.OnPreviewMouseMove(true, {400, 400}, kDisplay);
    EXPECT_EQ(page.steps, steps);
    EXPECT_EQ(page.object, QRect(10, 0, 200, 100));
}

TEST(PreviewDragPage, TopRightCornerMovesTheTopAndRightEdges)
{
    CropTestPage page(PreviewView::Source, {100, 100, 200, 100}, kFrame);
    // 300, 100 is the object's top-right corner point.
    EXPECT_EQ(page.OnPreviewButtonDown(kDisplay, {300, 100}), Qt::SizeBDiagCursor);
    ASSERT_EQ(page.dragZone(), DragZone::TopRight);
    page.OnPreviewMouseMove(true, {310, 90}, kDisplay);
    // The top edge moves from 100 to 90 and the right edge from 300 to 310. The left and bottom
    // edges stay, giving a rectangle 210 wide and 110 high.
    EXPECT_EQ(page.object, QRect(100, 90, 210, 110));
}

TEST(PreviewDragPage, WithoutADragLeftButtonAloneKeepsTheCursor)
{
    CropTestPage page(PreviewView::Source, {100, 100, 200, 100}, kFrame);
    // A click beside the object grabs nothing but starts the drag state's display rectangle.
    EXPECT_EQ(page.OnPreviewButtonDown(kDisplay, {10, 10}), Qt::ArrowCursor);
    EXPECT_EQ(page.dragZone(), DragZone::None);
    // With no zone held, a held button gives no cursor, while a free move returns the cursor of
    // the zone under the point.
    EXPECT_EQ(page.OnPreviewMouseMove(true, {100, 150}, kDisplay), std::nullopt);
    EXPECT_EQ(page.OnPreviewMouseMove(false, {100, 150}, kDisplay), Qt::SizeHorCursor);
    EXPECT_EQ(page.OnPreviewMouseMove(false, {200, 200}, kDisplay), Qt::SizeVerCursor);
    EXPECT_EQ(page.OnPreviewMouseMove(false, {300, 200}, kDisplay), Qt::SizeFDiagCursor);
    EXPECT_EQ(page.OnPreviewMouseMove(false, {200, 150}, kDisplay), Qt::SizeAllCursor);
    EXPECT_EQ(page.OnPreviewMouseMove(false, {10, 10}, kDisplay), Qt::ArrowCursor);
    // Moves without a grabbed zone never counted a step.
    EXPECT_EQ(page.steps, 0);
}

TEST(PreviewDragPage, NoObjectOrNoDisplayStartsNoDrag)
{
    // An empty object has no zones, so every point gives the plain arrow.
    CropTestPage empty(PreviewView::Output, {}, kFrame);
    EXPECT_EQ(empty.OnPreviewButtonDown(kDisplay, {0, 0}), Qt::ArrowCursor);
    EXPECT_EQ(empty.dragZone(), DragZone::None);
    EXPECT_EQ(empty.OnPreviewMouseMove(false, {0, 0}, kDisplay), Qt::ArrowCursor);

    CropTestPage page(PreviewView::Source, {100, 100, 200, 100}, kFrame);
    // 150, 150 is in the object's body, but an empty display gives no zones, so nothing is
    // grabbed.
    EXPECT_EQ(page.OnPreviewButtonDown(QRect(), {150, 150}), Qt::ArrowCursor);
    EXPECT_EQ(page.dragZone(), DragZone::None);
    page.OnPreviewMouseMove(true, {160, 160}, QRect());
    EXPECT_EQ(page.steps, 0);
}

TEST(PreviewDragPage, ZoneRectanglesUseTheLastDisplayRectangle)
{
    CropTestPage page(PreviewView::Source, {100, 100, 200, 100}, kFrame);
    page.OnPreviewMouseMove(false, {0, 0}, kDisplay);
    EXPECT_EQ(page.GetZoneRect(DragZone::Left), QRect(95, 105, 10, 90));
    // Half-size becomes 5 × 200 ÷ 400 = 2 and 5 × 100 ÷ 200 = 2. Left therefore shrinks to columns
    // 98 to 101.
    page.OnPreviewMouseMove(false, {0, 0}, QRect(0, 0, 400, 200));
    EXPECT_EQ(page.GetZoneRect(DragZone::Left), QRect(98, 102, 4, 96));
}

}  // namespace
