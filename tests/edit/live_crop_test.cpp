// The crop area the output view shows, from the live crop margins.

#include <gtest/gtest.h>

#include "edit_settings.h"
#include "live_crop.h"
#include "qt_printers.h"

namespace {

// Each case sets the source size and the four margins, then expects the rectangle between them, or
// an empty QRect when no column or row is left or the size is 0. For example, 640 wide with left
// 10 and right 30 leaves 640 - 10 - 30 = 600 columns starting at x 10.
TEST(LiveCropArea, MarginsLeaveTheAreaOrNothing)
{
    struct Case {
        int width, height, left, top, right, bottom;
        QRect area;
    } const cases[] = {
        {640, 480, 0, 0, 0, 0, {0, 0, 640, 480}},
        {640, 480, 10, 20, 30, 40, {10, 20, 600, 420}},
        {640, 480, 320, 0, 320, 0, {}},  // no columns left
        {640, 480, 0, 300, 0, 300, {}},  // margins overlap
        {0, 0, 0, 0, 0, 0, {}},          // frame size unknown
    };
    for (const Case& c : cases) {
        EditSettings settings;
        settings.source_width = c.width;
        settings.source_height = c.height;
        settings.live_crop_left = c.left;
        settings.live_crop_top = c.top;
        settings.live_crop_right = c.right;
        settings.live_crop_bottom = c.bottom;
        SCOPED_TRACE(testing::Message() << c.left << "," << c.top << "," << c.right << "," << c.bottom);
        EXPECT_EQ(LiveCropArea(settings), c.area);
        // The frame size reads back exactly as set, including 0 x 0, whatever the margins are.
        EXPECT_EQ(SourceFrameSize(settings), QSize(c.width, c.height));
    }
}

}  // namespace
