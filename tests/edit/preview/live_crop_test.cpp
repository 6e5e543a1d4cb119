// The crop area from the live crop margins, and the part of it the output view shows: what the
// conversion keeps.

#include <gtest/gtest.h>

#include "edit/preview/live_crop.h"
#include "engine/edit_settings.h"
#include "engine/script_edits.h"
#include "tests/app/qt_printers.h"

namespace {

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
        EXPECT_EQ(SourceFrameSize(settings), QSize(c.width, c.height));
    }
}

TEST(ShownCropArea, IsTheAreaTheConversionKeeps)
{
    struct Case {
        int width, height, left, top, right, bottom;
        QRect shown;
    } const cases[] = {
        {640, 480, 10, 20, 30, 40, {10, 20, 600, 420}},  // aligned: the live area itself
        {640, 480, 3, 3, 1, 1, {2, 2, 636, 476}},        // left and top even, width by 4, height even
        {640, 480, 161, 7, 158, 0, {160, 6, 320, 474}},  // 322 wide: 2 columns fewer
        {640, 480, 638, 0, 1, 0, {636, 0, 4, 480}},      // one column widened to 4, kept inside the frame
        {640, 481, 0, 480, 0, 0, {0, 478, 640, 2}},      // one row widened to 2
        {640, 480, 320, 0, 320, 0, {}},                  // no area
    };
    for (const Case& c : cases) {
        EditSettings settings;
        settings.source_width = c.width;
        settings.source_height = c.height;
        settings.crop_left = settings.live_crop_left = c.left;
        settings.crop_top = settings.live_crop_top = c.top;
        settings.crop_right = settings.live_crop_right = c.right;
        settings.crop_bottom = settings.live_crop_bottom = c.bottom;
        SCOPED_TRACE(testing::Message() << c.left << "," << c.top << "," << c.right << "," << c.bottom);
        const QRect shown = ShownCropArea(settings);
        EXPECT_EQ(shown, c.shown);
        if (!shown.isEmpty()) {
            const std::string line = "Crop(" + std::to_string(shown.x()) + ", " + std::to_string(shown.y()) + ", " +
                                     std::to_string(shown.width()) + ", " + std::to_string(shown.height()) + ")\r\n";
            EXPECT_EQ(MakeCropLine(ScriptEditsOf(settings)), line);
        }
    }
}

}  // namespace
