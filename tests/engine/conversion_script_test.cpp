/*
 * Checks the script builder's output text exactly: crop rectangles kept even and inside the frame,
 * trim frame numbers from a rate string, a colour tweak printed with dots under a comma locale,
 * watermark overlays shifted by the crop margins, subtitle lines only for a file that exists, and
 * a whole golden script as written to disk. Every line ends in CR LF, and a path holding a quote,
 * line break or NUL makes the whole script fail.
 */
#include <gtest/gtest.h>

#include "app_path.h"
#include "comma_locale.h"
#include "conversion_script.h"
#include "temp_dir.h"

namespace {

// Settings with only the source size set, everything else at its defaults.
EditSettings Frame(int32_t width, int32_t height)
{
    EditSettings s;
    s.source_width = width;
    s.source_height = height;
    return s;
}

TEST(ConversionScript, CropLine)
{
    struct Case {
        int32_t w, h, left, top, right, bottom;
        const char* line;
    };
    // Margins 3, 3, 1, 1 on 640x480 give origin 2, 2 and a 636x476 rectangle; a 642x481 frame left
    // uncropped becomes 640x480. The last case shows the arithmetic is wider than 32 bits: 640
    // less two margins of 2147483646 is -4294966652, not a wrapped value.
    const Case cases[] = {
        {640, 480, 0, 0, 0, 0, "Crop(0, 0, 640, 480)\r\n"},
        {642, 481, 0, 0, 0, 0, "Crop(0, 0, 640, 480)\r\n"},
        {640, 480, 3, 3, 1, 1, "Crop(2, 2, 636, 476)\r\n"},
        {640, 480, 638, 0, 1, 0, "Crop(636, 0, 4, 480)\r\n"},   // width 1 becomes 4, moved back into the frame
        {640, 481, 0, 480, 0, 0, "Crop(0, 478, 640, 2)\r\n"},   // height 1 becomes 2, moved back
        {640, 480, 0, 0, 642, 0, "Crop(0, 0, 4, 480)\r\n"},     // width -2 becomes 4
        {0, 0, 0, 0, 0, 0, "Crop(0, 0, 0, 0)\r\n"},             // size unknown
        {640, 480, INT32_MAX, 0, INT32_MAX, 0, "Crop(2147483646, 0, -4294966652, 480)\r\n"},  // no overflow
    };
    for (const auto& c : cases) {
        auto s = Frame(c.w, c.h);
        s.crop_left = c.left;
        s.crop_top = c.top;
        s.crop_right = c.right;
        s.crop_bottom = c.bottom;
        EXPECT_EQ(MakeCropLine(s), c.line) << c.w << "x" << c.h << " " << c.left << "," << c.top;
    }
}

TEST(ConversionScript, TrimLine)
{
    struct Case {
        const char* rate;
        int64_t start, end;
        const char* line;
    };
    // Times are cut to whole seconds, multiplied by the rate, then truncated: 59900 ms is 59 s,
    // and 59 × 25 = 1475; 1500 ms at 29.97 is 1 s, giving frame 29.
    const Case cases[] = {
        {"29.97", 1500, 10000, "Trim(29,299)\r\n"},
        {"25", 0, 59900, "Trim(0,1475)\r\n"},
        {"25.000", 2000, 4000, "Trim(50,100)\r\n"},
        {"", 1000, 5000, "Trim(0,0)\r\n"},
        {"29,97", 1000, 5000, "Trim(0,0)\r\n"},  // not a number in the script's terms
        {"24", 0, 0, "Trim(0,0)\r\n"},
        // Rates that are no number, or give frame counts beyond 64 bits.
        {"nan", 1000, 5000, "Trim(0,0)\r\n"},
        {"inf", 1000, 5000, "Trim(0,0)\r\n"},
        {"1e300", 1000, 5000, "Trim(0,0)\r\n"},
    };
    for (const auto& c : cases) {
        EditSettings s;
        s.trim_start = c.start;
        s.trim_end = c.end;
        EXPECT_EQ(MakeTrimLine(s, c.rate), c.line) << c.rate << " " << c.start << ".." << c.end;
    }
}

TEST(ConversionScript, TweakLineUnderACommaLocale)
{
    // The locale is set before any call, so the lines must still print a dot; where it cannot be
    // made, the test is skipped.
    CommaDecimalLocale comma;
    if (!comma.active())
        GTEST_SKIP() << "no comma-decimal locale could be made";
    EditSettings s;
    // Neutral defaults give no line; changing any one value prints all four, each with two
    // decimals in a field six wide.
    EXPECT_EQ(MakeTweakLine(s), "");
    s.brightness = 10;
    EXPECT_EQ(MakeTweakLine(s), "Tweak(hue=  0.00, sat=  1.00, bright= 10.00, cont=  1.00)\r\n");
    s = EditSettings();
    s.hue = -12.345f;
    s.saturation = 0.5f;
    s.contrast = 10;
    s.brightness = -255;
    // -12.345 rounds to -12.35, and -255.00 runs past six characters rather than being cut.
    EXPECT_EQ(MakeTweakLine(s), "Tweak(hue=-12.35, sat=  0.50, bright=-255.00, cont= 10.00)\r\n");
}

TEST(ConversionScript, WatermarkLines)
{
    EditSettings s;
    s.crop_left = 3;  // the margins as stored, not made even
    s.crop_top = 5;
    auto& text = s.text_watermark;
    auto& image = s.image_watermark;
    text.text = "Hello";
    text.image_path = "/p/temp/text.bmp";
    text.mask_path = "/p/temp/text_mask.bmp";
    text.x = 100;
    text.y = 50;
    image.image_path = "/p/temp/logo.bmp";
    image.x = 10;
    image.y = 20;
    image.opacity = 0.7f;

    // Disabled overlays give nothing, even with every path filled in.
    EXPECT_EQ(MakeTextWatermarkLines(s), "") << "disabled";
    EXPECT_EQ(MakeImageWatermarkLines(s), "") << "disabled";
    text.enabled = true;
    image.enabled = true;
    // Positions add the stored margins: x 100 + 3 = 103, y 50 + 5 = 55; opacity appears only on
    // the image overlay.
    EXPECT_EQ(MakeTextWatermarkLines(s), "img = ImageSource(\"/p/temp/text.bmp\")\r\n"
                                         "imgMask = ImageSource(\"/p/temp/text_mask.bmp\")\r\n"
                                         "Overlay(img,mask=imgMask, x=103, y=55)\r\n");
    EXPECT_EQ(MakeImageWatermarkLines(s), "img = ImageSource(\"/p/temp/logo.bmp\")\r\n"
                                          "Overlay(img, x=13, y=25, opacity=0.7)\r\n");
    image.mask_path = "/p/temp/logo_mask.bmp";
    EXPECT_EQ(MakeImageWatermarkLines(s), "img = ImageSource(\"/p/temp/logo.bmp\")\r\n"
                                          "imgMask = ImageSource(\"/p/temp/logo_mask.bmp\")\r\n"
                                          "Overlay(img,mask=imgMask, x=13, y=25, opacity=0.7)\r\n");
    // No mask file was made: the unmasked overlay, never a mask naming an empty path.
    text.mask_path.clear();
    EXPECT_EQ(MakeTextWatermarkLines(s), "img = ImageSource(\"/p/temp/text.bmp\")\r\nOverlay(img, x=103, y=55)\r\n");
    // Nothing to overlay.
    text.text.clear();
    // The text overlay needs both its text and its rendered image; the image overlay needs its
    // image path.
    EXPECT_EQ(MakeTextWatermarkLines(s), "");
    text.text = "Hello";
    text.image_path.clear();
    EXPECT_EQ(MakeTextWatermarkLines(s), "");
    image.image_path.clear();
    EXPECT_EQ(MakeImageWatermarkLines(s), "");
}

TEST(ConversionScript, SubtitleLinesOnlyForAFileThatExists)
{
    TempDir dir;
    // The plugin is looked for under the application path, so that path is pointed at the temp
    // folder and reset at the end.
    SetAppPathOverride(dir.path());
    // The subtitle file has not been written yet.
    EXPECT_EQ(MakeVobSubLines(dir.file("{G}.sub")), "");
    const std::string sub = dir.write("{G}.sub", "subtitles");
    EXPECT_EQ(MakeVobSubLines(sub),
              "LoadPlugin(\"" + dir.path() + "/VSFilter.dll\")\r\nVobSub(\"" + sub + "\")\r\n");
    SetAppPathOverride("");
}

TEST(ConversionScript, GoldenScriptBytes)
{
    TempDir dir;
    auto s = Frame(640, 480);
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
    // Subtitles are not wanted here, and the file does not exist yet either.
    ScriptSource source{"/media/clip one.avi", "25", dir.file("{G}.sub"), false};
    const auto text = MakeConversionScript(source, s);
    ASSERT_TRUE(text);
    const std::string path = dir.file("{G}.tas");
    ASSERT_TRUE(WriteScriptFile(path, *text));
    // Order: source, tweak, trim, image then text overlay, crop last. Trim 1000 and 5000 ms at 25
    // give 25 and 125; the overlays take the stored top 5 (20 + 5 = 25), while the crop line makes
    // it 4.
    const std::string expected =
        "DirectShowSource(\"/media/clip one.avi\")\r\n"
        "Tweak(hue= 10.00, sat=  1.50, bright=-20.00, cont=  0.80)\r\n"
        "Trim(25,125)\r\n"
        "img = ImageSource(\"/t/img.bmp\")\r\n"
        "imgMask = ImageSource(\"/t/img_mask.bmp\")\r\n"
        "Overlay(img,mask=imgMask, x=14, y=25, opacity=0.5)\r\n"
        "img = ImageSource(\"/t/text.bmp\")\r\n"
        "imgMask = ImageSource(\"/t/text_mask.bmp\")\r\n"
        "Overlay(img,mask=imgMask, x=104, y=55)\r\n"
        "Crop(4, 4, 632, 472)\r\n";
    // The file holds the text followed by one NUL byte.
    EXPECT_EQ(ReadWholeFile(path), expected + std::string(1, '\0'));

    // The subtitle lines come right after the source when wanted and present.
    dir.write("{G}.sub", "s");
    source.with_subtitles = true;
    const auto with_subtitles = MakeConversionScript(source, s);
    ASSERT_TRUE(with_subtitles);
    // LoadPlugin must begin right after the source line's CR LF.
    EXPECT_EQ(with_subtitles->find("LoadPlugin("), std::string("DirectShowSource(\"/media/clip one.avi\")\r\n").size());
}

TEST(ConversionScript, PathsThatWouldBreakALineAreRefused)
{
    const auto fine = Frame(640, 480);
    // Apostrophes, parentheses, spaces and non-ASCII letters are accepted.
    EXPECT_TRUE(MakeConversionScript({"/v/it's (1) ü.avi", "25", "", false}, fine));
    // The length 10 keeps the embedded NUL inside the string.
    const std::string bad_paths[] = {"/v/say \"hi\".avi", "/v/a\nb.avi", "/v/a\rb.avi", std::string("/v/a\0b.avi", 10)};
    for (const std::string& bad : bad_paths)
        EXPECT_FALSE(MakeConversionScript({bad, "25", "", false}, fine)) << bad;

    // Watermark image and mask paths are checked like the source path.
    auto s = fine;
    s.image_watermark.enabled = true;
    s.image_watermark.image_path = "/t/a\"b.bmp";
    EXPECT_FALSE(MakeConversionScript({"/v/clip.avi", "25", "", false}, s));
    s.image_watermark.image_path = "/t/ok.bmp";
    s.image_watermark.mask_path = "/t/m\n.bmp";
    EXPECT_FALSE(MakeConversionScript({"/v/clip.avi", "25", "", false}, s));
    s = fine;
    s.text_watermark.enabled = true;
    s.text_watermark.text = "x";
    s.text_watermark.image_path = "/t/ok.bmp";
    s.text_watermark.mask_path = "/t/\"m.bmp";
    EXPECT_FALSE(MakeConversionScript({"/v/clip.avi", "25", "", false}, s));
}

TEST(ConversionScript, UnwritableScriptFails)
{
    TempDir dir;
    // An empty path fails, and so does one whose folders are missing.
    EXPECT_FALSE(WriteScriptFile("", "x"));
    EXPECT_FALSE(WriteScriptFile(dir.file("no/such/folder/a.tas"), "x"));
}

}  // namespace
