// Zone sizes, zone rectangles, the order zones are tested in, and their cursors.

#include <gtest/gtest.h>

#include "edit/geometry/drag_zones.h"
#include "tests/app/qt_printers.h"

namespace {

// The expected half-sizes fit 5 × object ÷ display on each axis, truncated. For example, 5 × 640 ÷
// 339 = 9.4 gives 9 and 5 × 480 ÷ 219 = 10.96 gives 10. A display with zero width or height gives
// {0, 0} rather than a division.
TEST(ZoneHalfSize, FollowsTheObjectsShareOfTheDisplay)
{
    // This pane's proportion differs from 640 x 480, so each axis gets its own half-size.
    const QRect pane(0, 0, 339, 219);
    // A zero half-size on an axis leaves the zones on that axis with no area. In the narrow 60 x
    // 480 case, 5 × 60 ÷ 339 gives 0 across and 5 × 480 ÷ 219 gives 10 down.
    struct Case {
        QRect object;
        QRect display;
        QPoint half;
    } const cases[] = {
        {{0, 0, 640, 480}, pane, {9, 10}},           // the whole frame: 5 display pixels in source pixels
        {{0, 0, 339, 219}, pane, {5, 5}},            // one source pixel per display pixel
        {{0, 0, 67, 43}, pane, {0, 0}},              // just under a fifth of the display
        {{0, 0, 68, 44}, pane, {1, 1}},              // a fifth
        {{10, 20, 60, 480}, pane, {0, 10}},          // narrow and tall: top and bottom zones only
        {{0, 0, 640, 480}, {0, 0, 0, 219}, {0, 0}},  // empty display: no zones, no division
        {{0, 0, 640, 480}, {0, 0, 339, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.object.width() << "x" << c.object.height());
        EXPECT_EQ(ZoneHalfSize(c.object, c.display), c.half);
    }
}

// Each edge zone is centred on its edge line, half wide on either side, and runs between the two
// corner zones. The right and bottom edge lines are x + width and y + height, so Right starts at
// 300 − 5 = 295. Body is the object shrunk by 5 on every side.
TEST(GetZoneRect, NineZonesAroundTheObjectsEdgesAndCorners)
{
    // 200 x 100 on a 200 x 100 display: half-size 5 on both axes. Edges at 100, 100, 300, 200.
    const QRect object(100, 100, 200, 100);
    const QRect display(0, 0, 200, 100);
    struct Case {
        DragZone zone;
        QRect rect;
    } const cases[] = {
        {DragZone::Left, {95, 105, 10, 90}},         {DragZone::Top, {105, 95, 190, 10}},
        {DragZone::Right, {295, 105, 10, 90}},       {DragZone::Bottom, {105, 195, 190, 10}},
        {DragZone::TopLeft, {95, 95, 10, 10}},       {DragZone::TopRight, {295, 95, 10, 10}},
        {DragZone::BottomRight, {295, 195, 10, 10}}, {DragZone::BottomLeft, {95, 195, 10, 10}},
        {DragZone::Body, {105, 105, 190, 90}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.zone));
        EXPECT_EQ(GetZoneRect(object, display, c.zone), c.rect);
    }
    // None has no area of its own, so its rectangle is empty.
    EXPECT_TRUE(GetZoneRect(object, display, DragZone::None).isEmpty());
}

// Zones are half-open. Left covers columns 95 to 104 and Body covers 105 to 294. Right covers 295
// to 304, so 294 is still Body and 305 is outside every zone.
TEST(HitZone, FirstZoneHoldingThePointRightAndBottomLinesExcluded)
{
    const QRect object(100, 100, 200, 100);
    const QRect display(0, 0, 200, 100);
    struct Case {
        QPoint point;
        DragZone zone;
    } const cases[] = {
        {{100, 150}, DragZone::Left},       {{94, 150}, DragZone::None},      {{95, 150}, DragZone::Left},
        {{300, 150}, DragZone::Right},  // on the right line: the edge, not the body
        {{294, 150}, DragZone::Body},       {{304, 150}, DragZone::Right},    {{305, 150}, DragZone::None},
        {{200, 100}, DragZone::Top},        {{200, 200}, DragZone::Bottom},   {{200, 194}, DragZone::Body},
        {{100, 100}, DragZone::TopLeft},    {{300, 100}, DragZone::TopRight}, {{300, 200}, DragZone::BottomRight},
        {{100, 200}, DragZone::BottomLeft}, {{200, 150}, DragZone::Body},     {{0, 0}, DragZone::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x() << "," << c.point.y());
        EXPECT_EQ(HitZone(object, display, c.point), c.zone);
        // The nine zones of this layout do not overlap, so the order in which zones are tested
        // cannot matter and both functions must agree.
        EXPECT_EQ(HoverZone(object, display, c.point), c.zone);
    }
}

TEST(HitZone, SmallObjectsCanOnlyBeMovedOrResizedAlongTheLongAxis)
{
    const QRect pane(0, 0, 339, 219);
    // Small in both directions: the body is the whole object.
    const QRect small(100, 100, 60, 30);
    // With half-size 0 on both axes every edge and corner zone is empty, and Body is the object
    // itself. It covers columns 100 to 159 and rows 100 to 129, so 159, 129 is inside and 160 is
    // outside.
    EXPECT_EQ(HitZone(small, pane, {100, 100}), DragZone::Body);
    EXPECT_EQ(HitZone(small, pane, {159, 129}), DragZone::Body);
    EXPECT_EQ(HitZone(small, pane, {160, 100}), DragZone::None);
    EXPECT_EQ(HitZone(small, pane, {99, 100}), DragZone::None);
    // Narrow and tall: no side edges or corners, but top and bottom edges.
    const QRect narrow(100, 0, 60, 480);
    // Half-size here is 0 across and 10 down. Top therefore spans rows −10 to 9 and Bottom rows
    // 470 to 489, both over columns 100 to 159.
    EXPECT_EQ(HitZone(narrow, pane, {100, 0}), DragZone::Top);
    EXPECT_EQ(HitZone(narrow, pane, {159, 479}), DragZone::Bottom);
    EXPECT_EQ(HitZone(narrow, pane, {100, 240}), DragZone::Body);
    EXPECT_EQ(HoverZone(narrow, pane, {100, 240}), DragZone::Body);
}

TEST(HitZone, EmptyObjectOrDisplayHasNoZones)
{
    const QRect display(0, 0, 200, 100);
    // A default QRect has no size, so no zone is found even at its own origin.
    EXPECT_EQ(HitZone(QRect(), display, {0, 0}), DragZone::None);
    EXPECT_EQ(HitZone(QRect(50, 50, 0, 40), display, {50, 60}), DragZone::None);
    EXPECT_EQ(HoverZone(QRect(50, 50, 40, 0), display, {60, 50}), DragZone::None);
    // The object is fine, but a display with no width or height gives no half-size, and so no
    // zones.
    EXPECT_EQ(HitZone(QRect(0, 0, 640, 480), QRect(0, 0, 0, 0), {10, 10}), DragZone::None);
    EXPECT_EQ(HoverZone(QRect(0, 0, 640, 480), QRect(0, 0, 0, 100), {10, 10}), DragZone::None);
}

// With zones this large, a point can fall in two corner zones at once. HitZone returns the first
// zone tested that holds the point, and HoverZone returns a different one.
TEST(HoverZone, TestsTheBottomRightCornerBeforeTheTopRightOne)
{
    // On a 4 x 4 display an 8 x 8 object gets half-size 10: the corner zones overlap and the
    // deflated body is inverted.
    const QRect object(0, 0, 8, 8);
    // Half-size 5 × 8 ÷ 4 = 10 on each axis. TopRight covers columns −2 to 17 and rows −10 to 9.
    // BottomRight covers the same columns and rows −2 to 17.
    const QRect display(0, 0, 4, 4);
    const QPoint both(12, 5);
    // These asserts prove the overlap exists, so the two differing results below come from the
    // order of testing alone.
    ASSERT_TRUE(ZoneContains(GetZoneRect(object, display, DragZone::TopRight), both));
    ASSERT_TRUE(ZoneContains(GetZoneRect(object, display, DragZone::BottomRight), both));
    EXPECT_EQ(HitZone(object, display, both), DragZone::TopRight);
    EXPECT_EQ(HoverZone(object, display, both), DragZone::BottomRight);
    // The cursor follows whichever zone was picked, so the two functions also differ in the arrow
    // they show.
    EXPECT_EQ(ZoneCursor(HitZone(object, display, both)), Qt::SizeBDiagCursor);
    EXPECT_EQ(ZoneCursor(HoverZone(object, display, both)), Qt::SizeFDiagCursor);
}

TEST(ZoneContains, InvertedRectangleHoldsNothing)
{
    // Normalised, this rectangle would span −2 to 9 and hold 4, 4. ZoneContains still rejects the
    // point, which keeps an inverted body from catching any point.
    const QRect inverted(10, 10, -12, -12);
    EXPECT_FALSE(ZoneContains(inverted, {4, 4}));
    EXPECT_FALSE(ZoneContains(QRect(0, 0, 0, 10), {0, 5}));
    EXPECT_TRUE(ZoneContains(QRect(0, 0, 1, 1), {0, 0}));
    // The right column is excluded, so a 1 x 1 zone holds only its own origin.
    EXPECT_FALSE(ZoneContains(QRect(0, 0, 1, 1), {1, 0}));
}

// TopLeft and BottomRight share one diagonal arrow, and TopRight and BottomLeft share the other.
TEST(ZoneCursor, ArrowsAlongEachZonesAxis)
{
    struct Case {
        DragZone zone;
        Qt::CursorShape cursor;
    } const cases[] = {
        {DragZone::Left, Qt::SizeHorCursor},       {DragZone::Right, Qt::SizeHorCursor},
        {DragZone::Top, Qt::SizeVerCursor},        {DragZone::Bottom, Qt::SizeVerCursor},
        {DragZone::TopLeft, Qt::SizeFDiagCursor},  {DragZone::BottomRight, Qt::SizeFDiagCursor},
        {DragZone::TopRight, Qt::SizeBDiagCursor}, {DragZone::BottomLeft, Qt::SizeBDiagCursor},
        {DragZone::Body, Qt::SizeAllCursor},       {DragZone::None, Qt::ArrowCursor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.zone));
        EXPECT_EQ(ZoneCursor(c.zone), c.cursor);
    }
}

}  // namespace
