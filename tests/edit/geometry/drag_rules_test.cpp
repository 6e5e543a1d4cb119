// The crop and watermark drag families with their clamps, and which drag operation each zone
// calls.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edit/geometry/drag_rules.h"
#include "tests/app/qt_printers.h"

namespace {

// One table row holds the drag zone, the pointer move and the rectangle expected after the drag.
struct DragCase {
    const char* name;
    DragZone zone;
    int dx;
    int dy;
    QRect result;
};

TEST(ApplyCropDrag, EdgesCornersAndMoveStayInsideTheFrame)
{
    // Edges at left 100, top 100, right 300, bottom 200 in a 640 x 480 frame.
    const QRect rect(100, 100, 200, 100);
    // Worked example: dragging the left edge by 250 puts it at 350, past the right edge at 300, so
    // it stops at 299 with width 1. Dragging the right edge past the frame gives width 640 - 100 =
    // 540. Moving past the bottom-right stops at 640 - 200 = 440 and 480 - 100 = 380.
    const DragCase cases[] = {
        {"left out", DragZone::Left, -30, 0, {70, 100, 230, 100}},
        {"left past the frame", DragZone::Left, -500, 0, {0, 100, 300, 100}},
        {"left over the right edge stops a pixel before it", DragZone::Left, 250, 0, {299, 100, 1, 100}},
        {"left exactly onto the right edge leaves a pixel", DragZone::Left, 200, 0, {299, 100, 1, 100}},
        {"left ignores dy", DragZone::Left, 0, 40, rect},
        {"right out", DragZone::Right, 50, 0, {100, 100, 250, 100}},
        {"right past the frame", DragZone::Right, 1000, 0, {100, 100, 540, 100}},
        {"right over the left edge", DragZone::Right, -500, 0, {100, 100, 1, 100}},
        {"top out", DragZone::Top, 0, -30, {100, 70, 200, 130}},
        {"top past the frame", DragZone::Top, 0, -500, {100, 0, 200, 200}},
        {"top over the bottom edge", DragZone::Top, 0, 150, {100, 199, 200, 1}},
        {"top exactly onto the bottom edge leaves a pixel", DragZone::Top, 0, 100, {100, 199, 200, 1}},
        {"top-left exactly onto the far corner", DragZone::TopLeft, 200, 100, {299, 199, 1, 1}},
        {"bottom past the frame", DragZone::Bottom, 0, 1000, {100, 100, 200, 380}},
        {"bottom over the top edge", DragZone::Bottom, 0, -200, {100, 100, 200, 1}},
        {"top-left", DragZone::TopLeft, -10, -20, {90, 80, 210, 120}},
        {"top-right", DragZone::TopRight, 10, -20, {100, 80, 210, 120}},
        {"bottom-right", DragZone::BottomRight, 10, 20, {100, 100, 210, 120}},
        {"bottom-left", DragZone::BottomLeft, -10, 20, {90, 100, 210, 120}},
        {"corner clamps both edges", DragZone::BottomRight, 1000, 1000, {100, 100, 540, 380}},
        {"move", DragZone::Body, 10, 20, {110, 120, 200, 100}},
        {"move past the top-left", DragZone::Body, -500, -500, {0, 0, 200, 100}},
        {"move past the bottom-right", DragZone::Body, 1000, 1000, {440, 380, 200, 100}},
        {"no zone", DragZone::None, 10, 10, rect},
    };
    for (const DragCase& c : cases) {
        // Names the failing row, since every row shares one assertion.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ApplyCropDrag(rect, c.zone, c.dx, c.dy, {640, 480}), c.result);
    }
}

TEST(ApplyWatermarkDrag, InsideTheCropAreaActsLikeTheCrop)
{
    const QSize area(320, 240);
    const QRect rect(100, 100, 50, 40);
    // This watermark lies fully inside the area, so for every zone in kHitOrder, with small, large
    // and mixed moves, the watermark result must equal the crop result.
    for (DragZone zone : kHitOrder) {
        for (auto [dx, dy] : {std::pair{7, -3}, std::pair{-400, 400}, std::pair{400, -400}}) {
            SCOPED_TRACE(testing::Message() << static_cast<int>(zone) << " by " << dx << "," << dy);
            // Both families get the same inputs, and the trace names the zone and move of any
            // mismatch.
            EXPECT_EQ(ApplyWatermarkDrag(rect, zone, dx, dy, area), ApplyCropDrag(rect, zone, dx, dy, area));
        }
    }
}

TEST(ApplyWatermarkDrag, NearEdgesOfAnOverhangingWatermarkStayInsideTheCropArea)
{
    const QSize area(320, 240);
    const QRect pastRight(300, 10, 100, 50);   // right edge at 400, past 320
    const QRect pastBottom(10, 200, 50, 100);  // bottom edge at 300, past 240
    // Worked example: pastRight's left edge dragged by 50 reaches 350 but is held at column 319,
    // the area's last, leaving width 400 - 319 = 81. Dragging its right edge by 5 instead pulls it
    // back to 320, giving width 20. Dragging pastBottom's bottom edge by 1 ends it at 240, giving
    // height 40.
    struct Case {
        const char* name;
        QRect rect;
        DragZone zone;
        int dx;
        int dy;
        QRect result;
    } const cases[] = {
        {"left inside", pastRight, DragZone::Left, 10, 0, {310, 10, 90, 50}},
        {"left pushed to the last column", pastRight, DragZone::Left, 50, 0, {319, 10, 81, 50}},
        {"top-left pushed to the last column", pastRight, DragZone::TopLeft, 50, 0, {319, 10, 81, 50}},
        {"bottom-left keeps no such clamp", pastRight, DragZone::BottomLeft, 50, 0, {350, 10, 50, 50}},
        {"right pulled back inside", pastRight, DragZone::Right, 5, 0, {300, 10, 20, 50}},
        {"top pushed to the last row", pastBottom, DragZone::Top, 0, 50, {10, 239, 50, 61}},
        {"top-left pushed to the last row", pastBottom, DragZone::TopLeft, 0, 50, {10, 239, 50, 61}},
        {"top-right keeps no such clamp", pastBottom, DragZone::TopRight, 0, 50, {10, 250, 50, 50}},
        {"bottom pulled back inside", pastBottom, DragZone::Bottom, 0, 1, {10, 200, 50, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ApplyWatermarkDrag(c.rect, c.zone, c.dx, c.dy, area), c.result);
    }
    // The crop family would leave the left edge where it was dragged.
    EXPECT_EQ(ApplyCropDrag(pastRight, DragZone::Left, 50, 0, area), QRect(350, 10, 50, 50));
}

TEST(ApplyWatermarkDrag, MoveKeepsItInsideAndALargerOneAtTheCorner)
{
    const QSize area(320, 240);
    // Moving the 50 x 50 watermark by 1000, -100 stops it at x = 320 - 50 = 270 and y = 0.
    EXPECT_EQ(ApplyWatermarkDrag({10, 10, 50, 50}, DragZone::Body, 1000, -100, area), QRect(270, 0, 50, 50));
    EXPECT_EQ(ApplyWatermarkDrag({10, 10, 50, 50}, DragZone::Body, -100, 1000, area), QRect(0, 190, 50, 50));
    // A watermark larger than the area in both directions stays at the corner.
    EXPECT_EQ(ApplyWatermarkDrag({0, 0, 400, 300}, DragZone::Body, 10, 10, area), QRect(0, 0, 400, 300));
    // This one is too wide only, so x stays 0 while y can still move by 10, up to a limit of 240 -
    // 100 = 140.
    EXPECT_EQ(ApplyWatermarkDrag({0, 0, 400, 100}, DragZone::Body, 10, 10, area), QRect(0, 10, 400, 100));
}

// Records each drag operation with its arguments in the order received.
class RecordingTarget : public DragTarget {
public:
    std::vector<std::string> calls;

    void DragLeft(int dx) override { Log("Left", dx); }
    void DragRight(int dx) override { Log("Right", dx); }
    void DragTop(int dy) override { Log("Top", dy); }
    void DragBottom(int dy) override { Log("Bottom", dy); }
    void DragTopLeft(int dx, int dy) override { Log("TopLeft", dx, dy); }
    // The target receives dy before dx here, so a move of 3,7 logs TopRight(7,3).
    void DragTopRight(int dy, int dx) override { Log("TopRight", dy, dx); }
    void DragBottomRight(int dx, int dy) override { Log("BottomRight", dx, dy); }
    void DragBottomLeft(int dx, int dy) override { Log("BottomLeft", dx, dy); }
    void DragMove(int dx, int dy) override { Log("Move", dx, dy); }

private:
    // One overload per argument count, so each log line has as many numbers as its operation
    // takes.
    void Log(const char* name, int first) { calls.push_back(std::string(name) + "(" + std::to_string(first) + ")"); }
    void Log(const char* name, int first, int second)
    {
        calls.push_back(std::string(name) + "(" + std::to_string(first) + "," + std::to_string(second) + ")");
    }
};

TEST(DispatchDrag, EachZoneCallsItsOperationWithTheMoveSinceTheLastPoint)
{
    // dx = 3, dy = 7.
    const QPoint last(10, 20);
    const QPoint point(13, 27);
    struct Case {
        DragZone zone;
        const char* call;
    } const cases[] = {
        {DragZone::Left, "Left(3)"},
        {DragZone::Top, "Top(7)"},
        {DragZone::Right, "Right(3)"},
        {DragZone::Bottom, "Bottom(7)"},
        {DragZone::TopLeft, "TopLeft(3,7)"},
        {DragZone::TopRight, "TopRight(7,3)"},
        {DragZone::BottomRight, "BottomRight(3,7)"},
        {DragZone::BottomLeft, "BottomLeft(3,7)"},
        {DragZone::Body, "Move(3,7)"},
    };
    for (const Case& c : cases) {
        // A fresh target for each zone lets the check demand exactly one call.
        RecordingTarget target;
        // The move passed on is point minus last: 13 - 10 = 3 and 27 - 20 = 7.
        DispatchDrag(target, c.zone, last, point);
        EXPECT_EQ(target.calls, std::vector<std::string>{c.call});
    }
    // DragZone::None must reach no operation at all.
    RecordingTarget none;
    DispatchDrag(none, DragZone::None, last, point);
    EXPECT_TRUE(none.calls.empty());
}

}  // namespace
