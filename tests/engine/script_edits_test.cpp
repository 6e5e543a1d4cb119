#include <gtest/gtest.h>

#include "engine/script_edits.h"

namespace {

// Every edit the script writes reaches it from the task's record; what only the dialog keeps (the font, the
// chosen picture, the crop still being dragged) changes nothing.
TEST(ScriptEditsOf, CarriesEveryEditTheScriptWrites)
{
    EditSettings s;
    s.source_width = 640;
    s.source_height = 480;
    s.crop_left = 4;
    s.crop_top = 5;
    s.crop_right = 4;
    s.crop_bottom = 4;
    s.trim_start = 1000;
    s.trim_end = 5000;
    s.hue = 10;
    s.saturation = 1.5f;
    s.brightness = -20;
    s.contrast = 0.8f;
    s.image_watermark = {true, "/t/img.bmp", "/t/img_mask.bmp", "/pics/logo.png", 10, 20, 64, 32, 0.5f};
    s.text_watermark.enabled = true;
    s.text_watermark.text = "Hi";
    s.text_watermark.image_path = "/t/text.bmp";
    s.text_watermark.mask_path = "/t/text_mask.bmp";
    s.text_watermark.x = 100;
    s.text_watermark.y = 50;
    s.text_watermark.font.face = "Serif";
    s.live_crop_left = 40;
    s.live_crop_bottom = 40;
    const std::string expected =
        "DirectShowSource(\"/media/clip.avi\")\r\n"
        "Tweak(hue= 10.00, sat=  1.50, bright=-20.00, cont=  0.80)\r\n"
        "Trim(25,124)\r\n"
        "img = ImageSource(\"/t/img.bmp\")\r\n"
        "imgMask = ImageSource(\"/t/img_mask.bmp\")\r\n"
        "Overlay(img,mask=imgMask, x=14, y=25, opacity=0.5)\r\n"
        "img = ImageSource(\"/t/text.bmp\")\r\n"
        "imgMask = ImageSource(\"/t/text_mask.bmp\")\r\n"
        "Overlay(img,mask=imgMask, x=104, y=55)\r\n"
        "Crop(4, 4, 632, 472)\r\n";
    EXPECT_EQ(MakeConversionScript({"/media/clip.avi", "25", "", false}, ScriptEditsOf(s)), expected);

    // A text watermark without text overlays nothing.
    s.text_watermark.text.clear();
    const auto without_text = MakeConversionScript({"/media/clip.avi", "25", "", false}, ScriptEditsOf(s));
    ASSERT_TRUE(without_text);
    EXPECT_EQ(without_text->find("/t/text.bmp"), std::string::npos) << *without_text;
}

}  // namespace
