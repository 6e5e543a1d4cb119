/*
 * Checks the text of the conversion script built from a clip's edits, one line kind at a time and
 * then as a whole. Each Make...Line function turns one part of ScriptEdits into CRLF-terminated
 * lines. MakeConversionScript joins them behind the source line in a fixed order, and it refuses
 * the whole script when any path it carries cannot be quoted. WriteScriptFile then puts the text
 * on disk. Path handling is checked by feeding the script back through encoder::ParseScript, so
 * the writer and the reader must agree on quoting. The subtitle test points the app path at its
 * temporary folder and resets it to empty when it finishes.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "common/app_path.h"
#include "script/script_parser.h"
#include "script/script_writer.h"
#include "tests/engine/comma_locale.h"
#include "tests/support/fifo_guard.h"
#include "tests/support/temp_dir.h"

namespace {

// Builds edits for a source of the given size with every other setting at its default, so only
// what a case sets shows in the script.
ScriptEdits Frame(int32_t width, int32_t height)
{
    ScriptEdits s;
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
    // The expected lines show the rounding. Source size and margins come down to even numbers:
    // 642x481 gives 640x480, and a left margin of 3 gives 2. Margins of 3 and 1 leave a width of
    // 636. A result that is too small grows to 4 wide or 2 high. In the last case the width is 640
    // - 2147483646 - 2147483646 = -4294966652, a value only 64-bit arithmetic can give.
    const Case cases[] = {
        {640, 480, 0, 0, 0, 0, "Crop(0, 0, 640, 480)\r\n"},
        {642, 481, 0, 0, 0, 0, "Crop(0, 0, 640, 480)\r\n"},
        {640, 480, 3, 3, 1, 1, "Crop(2, 2, 636, 476)\r\n"},
        {640, 480, 638, 0, 1, 0, "Crop(636, 0, 4, 480)\r\n"},  // width 1 becomes 4, moved back into the frame
        {640, 481, 0, 480, 0, 0, "Crop(0, 478, 640, 2)\r\n"},  // height 1 becomes 2, moved back
        {640, 480, 0, 0, 642, 0, "Crop(0, 0, 4, 480)\r\n"},    // width -2 becomes 4
        {0, 0, 0, 0, 0, 0, "Crop(0, 0, 0, 0)\r\n"},            // size unknown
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
        int64_t start, end, duration;
        const char* line;
    };
    // Frames are counted as milliseconds times the rate over 1000, rounded down. At 25, a start of
    // 1000 or 1010 ms is frame 25. An end of 4010 ms gives 100.25, so frame 100 is the last. An
    // end on an exact frame boundary stops one frame earlier: 4000 ms at 25 is frame 100, and 99
    // is written. At 29.97, 1500 ms gives 44.955, so 44. An end of 0, or one at or past a known
    // duration, writes 0, which means up to the end.
    const Case cases[] = {
        // Untouched: the whole clip, whatever length the probes gave.
        {"25", 0, 4920, 4920, "Trim(0,0)\r\n"},
        {"25", 0, 7000, 4920, "Trim(0,0)\r\n"},
        {"24", 0, 0, 0, "Trim(0,0)\r\n"},
        // From the start frame (the one on screen then) to the end.
        {"25", 1000, 4920, 4920, "Trim(25,0)\r\n"},
        {"25", 1010, 0, 0, "Trim(25,0)\r\n"},
        // The last frame is the one on screen just before the end: a fraction of a frame is never cut.
        {"25", 0, 4010, 4920, "Trim(0,100)\r\n"},
        {"25", 0, 59900, 0, "Trim(0,1497)\r\n"},
        {"25.000", 2000, 4000, 0, "Trim(50,99)\r\n"},
        {"29.97", 1500, 10000, 60000, "Trim(44,299)\r\n"},
        {"23.976", 1001, 2002, 60000, "Trim(23,47)\r\n"},  // frame 24 starts at 1001.001 ms
        // Less than a frame still gives frames, never the whole clip.
        {"25", 0, 10, 4920, "Trim(0,1)\r\n"},
        {"25", 3000, 2000, 4920, "Trim(75,75)\r\n"},
        // No frame rate the script can use: the whole clip.
        {"", 1000, 5000, 0, "Trim(0,0)\r\n"},
        {"29,97", 1000, 5000, 0, "Trim(0,0)\r\n"},  // not a number in the script's terms
        // Rates that are no number, or give frame counts beyond 64 bits.
        {"nan", 1000, 5000, 0, "Trim(0,0)\r\n"},
        {"inf", 1000, 5000, 0, "Trim(0,0)\r\n"},
        {"1e300", 1000, 5000, 0, "Trim(0,0)\r\n"},
    };
    for (const auto& c : cases) {
        ScriptEdits s;
        s.trim_start = c.start;
        s.trim_end = c.end;
        EXPECT_EQ(MakeTrimLine(s, c.rate, c.duration), c.line)
            << c.rate << " " << c.start << ".." << c.end << " of " << c.duration;
    }
}

TEST(ConversionScript, TweakLineUnderACommaLocale)
{
    // While a comma-decimal locale is in force, the expected lines still carry decimal points, so
    // the Tweak numbers must be formatted without regard to the locale.
    CommaDecimalLocale comma;
    if (!comma.active())
        GTEST_SKIP() << "no comma-decimal locale could be made";
    ScriptEdits s;
    // With hue 0, saturation 1, brightness 0 and contrast 1, the defaults the other lines show, no
    // Tweak line is written at all.
    EXPECT_EQ(MakeTweakLine(s), "");
    s.brightness = 10;
    EXPECT_EQ(MakeTweakLine(s), "Tweak(hue=  0.00, sat=  1.00, bright= 10.00, cont=  1.00)\r\n");
    s = ScriptEdits();
    // Each value is padded to six characters with two decimals. -255.00 needs seven characters and
    // is written in full, and -12.345f rounds to -12.35.
    s.hue = -12.345f;
    s.saturation = 0.5f;
    s.contrast = 10;
    s.brightness = -255;
    EXPECT_EQ(MakeTweakLine(s), "Tweak(hue=-12.35, sat=  0.50, bright=-255.00, cont= 10.00)\r\n");
}

TEST(ConversionScript, TweakLineWhenAnyOneColourSettingLeavesItsDefault)
{
    // A pointer to member lets each case change exactly one colour setting. This shows that any
    // single setting leaving its default is enough to write the line, with the other three shown
    // at their defaults.
    struct Case {
        float ScriptEdits::*field;
        float value;
        const char* line;
    };
    const Case cases[] = {
        {&ScriptEdits::hue, 30, "Tweak(hue= 30.00, sat=  1.00, bright=  0.00, cont=  1.00)\r\n"},
        {&ScriptEdits::saturation, 0, "Tweak(hue=  0.00, sat=  0.00, bright=  0.00, cont=  1.00)\r\n"},
        {&ScriptEdits::brightness, -10, "Tweak(hue=  0.00, sat=  1.00, bright=-10.00, cont=  1.00)\r\n"},
        {&ScriptEdits::contrast, 2, "Tweak(hue=  0.00, sat=  1.00, bright=  0.00, cont=  2.00)\r\n"},
    };
    for (const Case& c : cases) {
        ScriptEdits s;
        s.*c.field = c.value;
        EXPECT_EQ(MakeTweakLine(s), c.line);
    }
}

TEST(ConversionScript, WatermarkLines)
{
    ScriptEdits s;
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

    // Both watermarks are filled in but not enabled, so neither writes anything.
    EXPECT_EQ(MakeTextWatermarkLines(s), "") << "disabled";
    EXPECT_EQ(MakeImageWatermarkLines(s), "") << "disabled";
    text.enabled = true;
    image.enabled = true;
    // The overlay position adds the stored left and top margins to the watermark's own position.
    // The text at 100 + 3 and 50 + 5 gives x=103, y=55. The image at 10 + 3 and 20 + 5 gives 13
    // and 25, and only the image overlay carries an opacity.
    EXPECT_EQ(MakeTextWatermarkLines(s),
              "img = ImageSource(\"/p/temp/text.bmp\")\r\n"
              "imgMask = ImageSource(\"/p/temp/text_mask.bmp\")\r\n"
              "Overlay(img,mask=imgMask, x=103, y=55)\r\n");
    EXPECT_EQ(MakeImageWatermarkLines(s),
              "img = ImageSource(\"/p/temp/logo.bmp\")\r\n"
              "Overlay(img, x=13, y=25, opacity=0.7)\r\n");
    image.mask_path = "/p/temp/logo_mask.bmp";
    EXPECT_EQ(MakeImageWatermarkLines(s),
              "img = ImageSource(\"/p/temp/logo.bmp\")\r\n"
              "imgMask = ImageSource(\"/p/temp/logo_mask.bmp\")\r\n"
              "Overlay(img,mask=imgMask, x=13, y=25, opacity=0.7)\r\n");
    // No mask file was made: the unmasked overlay, never a mask naming an empty path.
    text.mask_path.clear();
    EXPECT_EQ(MakeTextWatermarkLines(s), "img = ImageSource(\"/p/temp/text.bmp\")\r\nOverlay(img, x=103, y=55)\r\n");
    // Nothing to overlay.
    text.text.clear();
    EXPECT_EQ(MakeTextWatermarkLines(s), "");
    text.text = "Hello";
    // A text with no picture rendered for it is also nothing to overlay, and the same holds for an
    // image watermark without a path.
    text.image_path.clear();
    EXPECT_EQ(MakeTextWatermarkLines(s), "");
    image.image_path.clear();
    EXPECT_EQ(MakeImageWatermarkLines(s), "");
}

TEST(ConversionScript, SubtitleLinesOnlyForAFileThatExists)
{
    TempDir dir;
    // The plugin path in the expected lines is built from the app path, so pointing the app path
    // at the temporary folder makes the text predictable.
    SetAppPathOverride(dir.path());
    // No file stands at this path yet, so no lines are written.
    EXPECT_EQ(MakeVobSubLines(dir.file("{G}.sub")), "");
    // A FIFO standing there is no subtitle file, and it is not waited on.
    const std::string fifo = dir.file("{F}.sub");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    {
        FifoGuard guard(fifo);
        EXPECT_EQ(MakeVobSubLines(fifo), "");
        EXPECT_FALSE(guard.opened());
    }
    // Once a real file stands at the path, two lines appear: the plugin load from the app path,
    // then the subtitle call on the file.
    const std::string sub = dir.write("{G}.sub", "subtitles");
    EXPECT_EQ(MakeVobSubLines(sub), "LoadPlugin(\"" + dir.path() + "/VSFilter.dll\")\r\nVobSub(\"" + sub + "\")\r\n");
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
    s.image_watermark = {true, "/t/img.bmp", "/t/img_mask.bmp", 10, 20, 0.5f};
    s.text_watermark.enabled = true;
    s.text_watermark.text = "Hi";
    s.text_watermark.image_path = "/t/text.bmp";
    s.text_watermark.mask_path = "/t/text_mask.bmp";
    s.text_watermark.x = 100;
    s.text_watermark.y = 50;
    // The subtitle file is only named, not yet written, and subtitles are off, so no subtitle
    // lines enter the golden text.
    ScriptSource source{"/media/clip one.avi", "25", dir.file("{G}.sub"), false};
    const auto text = MakeConversionScript(source, s);
    ASSERT_TRUE(text);
    const std::string path = dir.file("{G}.tas");
    ASSERT_TRUE(WriteScriptFile(path, *text));
    // The order is source, Tweak, Trim, the image watermark, the text watermark, and Crop last.
    // Trim(25,124) comes from 1000 and 5000 ms at 25 frames a second. The crop's top margin of 5
    // comes down to 4, while the overlays add the stored 5 and give y=25 and y=55.
    const std::string expected =
        "DirectShowSource(\"/media/clip one.avi\")\r\n"
        "Tweak(hue= 10.00, sat=  1.50, bright=-20.00, cont=  0.80)\r\n"
        "Trim(25,124)\r\n"
        "img = ImageSource(\"/t/img.bmp\")\r\n"
        "imgMask = ImageSource(\"/t/img_mask.bmp\")\r\n"
        "Overlay(img,mask=imgMask, x=14, y=25, opacity=0.5)\r\n"
        "img = ImageSource(\"/t/text.bmp\")\r\n"
        "imgMask = ImageSource(\"/t/text_mask.bmp\")\r\n"
        "Overlay(img,mask=imgMask, x=104, y=55)\r\n"
        "Crop(4, 4, 632, 472)\r\n";
    // The file holds the script followed by a single NUL byte, which the expected bytes must
    // include.
    EXPECT_EQ(ReadWholeFile(path), expected + std::string(1, '\0'));

    // The subtitle lines come right after the source when wanted and present.
    dir.write("{G}.sub", "s");
    source.with_subtitles = true;
    const auto with_subtitles = MakeConversionScript(source, s);
    ASSERT_TRUE(with_subtitles);
    // find gives the offset of the first plugin line. It must equal the length of the source line,
    // which places the subtitle lines immediately after it.
    EXPECT_EQ(with_subtitles->find("LoadPlugin("), std::string("DirectShowSource(\"/media/clip one.avi\")\r\n").size());
}

// Every path the script carries reaches the encoder's reader as it was, double quotes included;
// only what no quoting can carry is refused.
TEST(ConversionScript, PathsReachTheReaderUnchanged)
{
    // The paths carry an apostrophe, brackets, non-ASCII bytes, quotes inside, a quote at the
    // start and doubled quotes, and the writer must pass all of them through unchanged.
    const std::string paths[] = {
        "/v/it's (1) \xc3\xbc.avi", "/v/Tom \"Live\".mp4", "/v/\"quoted\"", "/v/a\"\"b.avi",
        "\"/v\"/clip.avi",          "/v/ends in two\"\"",
    };
    for (const std::string& path : paths) {
        auto s = Frame(640, 480);
        s.image_watermark = {true, path + ".bmp", path + "_mask.bmp", 1, 2, 1.0f};
        const auto text = MakeConversionScript({path, "25", "", false}, s);
        ASSERT_TRUE(text) << path;
        encoder::Script script;
        std::string message;
        ASSERT_TRUE(encoder::ParseScript(*text, script, message)) << path << ": " << message << "\n" << *text;
        EXPECT_EQ(script.result->source->path, path);
        // Default edits still write a Trim line, Trim(0,0), and a Crop line, but no Tweak line, so
        // the overlay sits between them at index 1.
        ASSERT_EQ(script.result->edits.size(), 3u) << *text;  // trim, overlay, crop
        const auto* overlay = std::get_if<encoder::OverlayEdit>(&script.result->edits.InOrder()[1].get());
        ASSERT_NE(overlay, nullptr);
        EXPECT_EQ(overlay->picture->source->path, path + ".bmp");
        EXPECT_EQ(overlay->mask->source->path, path + "_mask.bmp");
    }
    // A plain path keeps the plain quotes.
    EXPECT_EQ(MakeConversionScript({"/v/clip.avi", "25", "", false}, Frame(640, 480))
                  ->rfind("DirectShowSource(\"/v/clip.avi\")", 0),
              0u);
}

TEST(ConversionScript, PathsNoQuotingCanCarryAreRefused)
{
    const auto fine = Frame(640, 480);
    // The string built with an explicit length of 10 keeps its embedded NUL, where the const char*
    // constructor would stop before it. Doubled quotes are accepted, as the last check shows. A
    // run of three quotes, CR, LF and NUL are refused.
    const std::string bad_paths[] = {"/v/say \"\"\"hi\"\"\".avi", "/v/a\"\"\"", "/v/a\nb.avi", "/v/a\rb.avi",
                                     std::string("/v/a\0b.avi", 10)};
    for (const std::string& bad : bad_paths) {
        EXPECT_FALSE(CanWriteScriptPath(bad)) << bad;
        EXPECT_FALSE(MakeConversionScript({bad, "25", "", false}, fine)) << bad;
    }
    EXPECT_TRUE(CanWriteScriptPath("/v/say \"\"hi\"\".avi"));

    // A bad path in either watermark, picture or mask, refuses the whole script as well.
    auto s = fine;
    s.image_watermark.enabled = true;
    s.image_watermark.image_path = "/t/a\"\"\"b.bmp";
    EXPECT_FALSE(MakeConversionScript({"/v/clip.avi", "25", "", false}, s));
    s.image_watermark.image_path = "/t/ok.bmp";
    s.image_watermark.mask_path = "/t/m\n.bmp";
    EXPECT_FALSE(MakeConversionScript({"/v/clip.avi", "25", "", false}, s));
    s = fine;
    s.text_watermark.enabled = true;
    s.text_watermark.text = "x";
    s.text_watermark.image_path = "/t/ok.bmp";
    s.text_watermark.mask_path = "/t/\rm.bmp";
    EXPECT_FALSE(MakeConversionScript({"/v/clip.avi", "25", "", false}, s));
}

TEST(ConversionScript, UnwritableScriptFails)
{
    TempDir dir;
    EXPECT_FALSE(WriteScriptFile("", "x"));
    EXPECT_FALSE(WriteScriptFile(dir.file("no/such/folder/a.tas"), "x"));
    // A FIFO or a folder standing where the script goes is left alone, without waiting for a reader.
    const std::string fifo = dir.file("fifo.tas");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string folder = dir.file("folder.tas");
    std::filesystem::create_directory(folder);
    // Both passes guard the FIFO. Opening a FIFO for writing blocks until a reader appears, so
    // opened() staying false shows that the writer turned the FIFO down without opening it.
    for (const std::string& path : {fifo, folder}) {
        FifoGuard guard(fifo);
        EXPECT_FALSE(WriteScriptFile(path, "x")) << path;
        EXPECT_FALSE(guard.opened()) << path;
    }
}

}  // namespace

// The preview's script opens the source alone; the reader takes it with its doubled CR, a quoted path as well.
TEST(ConversionScript, PreviewScriptOpensTheSourceAlone)
{
    // The source line ends in CR, CR, LF. The parse below accepts that ending, also for a path
    // with quotes in it, and finds no edits.
    EXPECT_EQ(MakePreviewScript("/v/clip one.avi"), "DirectShowSource(\"/v/clip one.avi\")\r\r\n");
    for (const std::string path : {"/v/clip one.avi", "/v/Tom \"Live\".mp4"}) {
        encoder::Script script;
        std::string message;
        ASSERT_TRUE(encoder::ParseScript(MakePreviewScript(path), script, message)) << path << ": " << message;
        EXPECT_EQ(script.result->source->path, path);
        EXPECT_TRUE(script.result->edits.InOrder().empty()) << path;
    }
}
