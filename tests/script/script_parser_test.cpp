/*
 * Tests ParseScript and ReadScriptFile by comparing text. Each case becomes either Describe's
 * one-line form of the resulting clip or "error: " plus the message, and that is matched against
 * an expected string. The line-form cases run four times: with the conversion tasks' CR CR LF plus
 * NUL, and with LF, CR LF and CR alone, so every line ending must give the same model. Further
 * tests cover reading that stops at a NUL, messages that carry a line number, nesting capped at
 * 256 levels, and file errors that name the path.
 */
#include <gtest/gtest.h>

#include "script/script_parser.h"
#include "tests/script/script_description.h"
#include "tests/support/temp_dir.h"

namespace {

using encoder::ParseScript;
using encoder::Script;

// Lines as the conversion tasks write them: CR LF through a text stream (CR CR LF), a NUL at the end.
std::string TextStream(const std::string& lines)
{
    std::string out;
    for (char c : lines) {
        // Each LF becomes CR CR LF. For example, "a\nb" turns into "a\r\r\nb", and then the NUL is
        // appended, giving 6 bytes.
        if (c == '\n')
            out += "\r\r\n";
        else
            out += c;
    }
    // The NUL follows the last line end, so the parser has to stop there rather than treat it as a
    // character of the script.
    return out + '\0';
}

std::string ParsedOrError(const std::string& text)
{
    Script script;
    std::string message;
    // Both outcomes become one string, so a single EXPECT_EQ covers a wrong model and an
    // unexpected error alike. The result is dereferenced only after a successful parse.
    if (!ParseScript(text, script, message))
        return "error: " + message;
    return Describe(*script.result);
}

TEST(ScriptParser, LineFormsOfTheConversionScripts)
{
    struct Case {
        const char* lines;
        const char* model;
    };
    // Worked cases: a negative last frame counts frames, so Trim(10, -5) becomes Trim(10, 10+5-1 =
    // 14). Tweak(last, 5, 2) fills hue and sat by position, leaving bright 0 and cont 1. An
    // opacity of 2 is expected back as 1. In the last case, "a" alone makes the variable the
    // current clip again, so the later Crop on "last" does not show.
    const Case cases[] = {
        // The preview's one-line script.
        {"DirectShowSource(\"/v/a b.avi\")\n", "Media(/v/a b.avi)"},
        // A plain conversion: trim and crop are always written.
        {"DirectShowSource(\"/v/a.mp4\")\nTrim(0,1475)\nCrop(0, 0, 640, 480)\n",
         "Media(/v/a.mp4) Trim(0,1475) Crop(0,0,640,480)"},
        {"DirectShowSource(\"/v/a.mp4\")\nTweak(hue=  0.00, sat=  1.00, bright= 10.00, cont=  1.00)\nTrim(29,299)\n",
         "Media(/v/a.mp4) Tweak(0,1,10,1) Trim(29,299)"},
        {"DirectShowSource(\"/v/a.mp4\")\nTweak(hue=-12.50, sat=  0.00, bright=-255.00, cont= 10.00)\n",
         "Media(/v/a.mp4) Tweak(-12.5,0,-255,10)"},
        // Image watermark without and with a mask, then the text watermark over it.
        {"DirectShowSource(\"/v/a.mp4\")\nimg = ImageSource(\"/t/w.bmp\")\nOverlay(img, x=12, y=-3, opacity=0.5)\n",
         "Media(/v/a.mp4) Overlay(Image(/t/w.bmp),12,-3,0.5)"},
        {"DirectShowSource(\"/v/a.mp4\")\nimg = ImageSource(\"/t/w.bmp\")\nimgMask = ImageSource(\"/t/m.bmp\")\n"
         "Overlay(img,mask=imgMask, x=4, y=6, opacity=1.0)\nimg = ImageSource(\"/t/t.bmp\")\n"
         "imgMask = ImageSource(\"/t/tm.bmp\")\nOverlay(img,mask=imgMask, x=40, y=60)\nCrop(2, 2, 636, 476)\n",
         "Media(/v/a.mp4) Overlay(Image(/t/w.bmp),mask=Image(/t/m.bmp),4,6,1) "
         "Overlay(Image(/t/t.bmp),mask=Image(/t/tm.bmp),40,60,1) Crop(2,2,636,476)"},
        // The DVD script: the title set's information file, with the subtitle lines.
        {"DirectShowSource(\"/d/VIDEO_TS/vts_01_0.ifo\")\nLoadPlugin(\"/p/VSFilter.dll\")\nVobSub(\"/p/{G}.sub\")\n"
         "Trim(0,0)\nCrop(0, 0, 720, 576)\n",
         "Dvd(/d/VIDEO_TS/vts_01_0.ifo) VobSub(/p/{G}.sub) Trim(0,0) Crop(0,0,720,576)"},
        {"DirectShowSource(\"/d/VIDEO_TS/VTS_01_0.IFO\")\n", "Dvd(/d/VIDEO_TS/VTS_01_0.IFO)"},
        // The language's own forms: case, comments, positional and named arguments, explicit clips.
        {"# comment\nsrc = directshowsource(\"\"\"/v/say \"hi\".avi\"\"\")\nsrc\ncrop(4, 4, -4, 0) # trailing\n",
         "Media(/v/say \"hi\".avi) Crop(4,4,-4,0)"},
        // A triple-quoted text that ends in quotes: a run of quotes closes with its last three.
        {"DirectShowSource(\"\"\"/v/Tom \"Live\"\"\"\")\nimg = ImageSource(\"\"\"\"/t/\"\"w\"\"\"\"\")\nOverlay(img)\n",
         "Media(/v/Tom \"Live\") Overlay(Image(\"/t/\"\"w\"\"),0,0,1)"},
        {"DirectShowSource(\"/v/a.avi\")\nTweak(last, 5, 2)\nTrim(10, -5)\n",
         "Media(/v/a.avi) Tweak(5,2,0,1) Trim(10,14)"},
        {"w = ImageSource(\"/w.png\").Crop(0, 0, 8, 8)\nDirectShowSource(\"/v/a.avi\").Overlay(w, 1, 2, opacity=2)\n",
         "Media(/v/a.avi) Overlay(Image(/w.png) Crop(0,0,8,8),1,2,1)"},
        // Numbers at the ends of their fields' ranges.
        {"DirectShowSource(\"/v/a.avi\")\nTrim(9223372036854775807, 0)\nTrim(1, -9223372036854775807)\n",
         "Media(/v/a.avi) Trim(9223372036854775807,0) Trim(1,9223372036854775807)"},
        {"DirectShowSource(\"/v/a.avi\")\nCrop(2147483647, 0, -2147483647, -2147483647)\nTweak(hue=-180, "
         "bright=+255)\n",
         "Media(/v/a.avi) Crop(2147483647,0,-2147483647,-2147483647) Tweak(-180,1,255,1)"},
        // A clip kept in a variable keeps its edits when "last" goes on without it.
        {"DirectShowSource(\"/v/a.avi\")\na = Trim(1, 2)\nCrop(0, 0, 8, 8)\nb = a.Tweak(bright=1)\na\n",
         "Media(/v/a.avi) Trim(1,2)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParsedOrError(TextStream(c.lines)), c.model) << c.lines;
        // The same lines with LF, CR LF or CR alone.
        std::string lf = c.lines, crlf, cr;
        // Only '\n' is rewritten. No case contains a CR of its own, so the three variants differ
        // in nothing but their line ends.
        for (char ch : lf) {
            crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
            cr += ch == '\n' ? '\r' : ch;
        }
        // The LF, CR LF and CR variants carry no trailing NUL, so they check that the parser does
        // not need one to finish.
        EXPECT_EQ(ParsedOrError(lf), c.model) << c.lines;
        EXPECT_EQ(ParsedOrError(crlf), c.model) << c.lines;
        EXPECT_EQ(ParsedOrError(cr), c.model) << c.lines;
    }
}

TEST(ScriptParser, ReadingStopsAtNul)
{
    using namespace std::string_literals;
    // The ""s literals keep the embedded NUL inside the std::string, whereas a plain char pointer
    // would end at it. Blur is an unknown function and "not a script" is not valid, so the plain
    // Media result proves nothing after the NUL was read.
    EXPECT_EQ(ParsedOrError("DirectShowSource(\"/a.avi\")\r\r\n\0Blur(3)\r\nnot a script"s), "Media(/a.avi)");
    // Here the NUL follows the call directly, with no line end before it.
    EXPECT_EQ(ParsedOrError("DirectShowSource(\"/a.avi\")\0"s), "Media(/a.avi)");
}

TEST(ScriptParser, ErrorsNameTheLineAndTheFault)
{
    struct Case {
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {"", "line 1: the script returns no clip"},
        {"\r\r\n# nothing\r\n", "line 1: the script returns no clip"},
        {"img = ImageSource(\"/w.bmp\")\r\n", "line 1: the script returns no clip"},
        {"ImageSource(\"/w.bmp\")\r\n", "line 1: the script must open its source with DirectShowSource"},
        {"DirectShowSource(\"/a.avi\")\r\r\nBlur(1.5)\r\r\n", "line 2: unknown function \"Blur\""},
        {"DirectShowSource(\"/a.avi)\r\n", "line 1: unterminated string"},
        {"DirectShowSource(\"\"\"/a.avi\")\r\n", "line 1: unterminated string"},
        {"Tweak(bright=10)\r\n", "line 1: Tweak: needs a clip and there is none yet"},
        {"DirectShowSource(\"/a.avi\")\nTrim(1.5, 20)\n", "line 2: Trim: argument \"first_frame\" must be an integer"},
        {"DirectShowSource(\"/a.avi\")\nTrim(10)\n", "line 2: Trim: missing argument \"last_frame\""},
        {"DirectShowSource(\"/a.avi\")\nTrim(30, 20)\n", "line 2: Trim: the last frame comes before the first"},
        {"DirectShowSource(\"/a.avi\")\nTweak(gamma=2)\n", "line 2: Tweak: no argument is called \"gamma\""},
        {"DirectShowSource(\"/a.avi\")\nTweak(sat=11)\n", "line 2: Tweak: sat must lie between 0 and 10"},
        {"DirectShowSource(\"/a.avi\")\nCrop(0, 0, 4)\n", "line 2: Crop: missing argument \"height\""},
        {"DirectShowSource(\"/a.avi\")\nCrop(0, 0, 4, 4, 5)\n", "line 2: Crop: too many arguments"},
        {"DirectShowSource(\"/a.avi\")\nOverlay(wm, x=1)\n", "line 2: unknown name \"wm\""},
        {"DirectShowSource(\"/a.avi\")\nb = DirectShowSource(\"/b.avi\")\nOverlay(b)\n",
         "line 3: Overlay: the picture must come from ImageSource"},
        {"DirectShowSource(\"/a.avi\")\nimg = ImageSource(\"/w.bmp\")\nOverlay(img, mode=\"multiply\")\n",
         "line 3: Overlay: mode \"multiply\" is not supported"},
        {"DirectShowSource(\"/a.avi\")\nCrop(0, 0, 4x, 4)\n", "line 2: malformed number \"4x\""},
        {"DirectShowSource(\"/a.avi\")\nCrop(0; 0, 4, 4)\n", "line 2: unexpected character ';'"},
        {"DirectShowSource(\"/a.avi\") Trim(1, 2)\n", "line 1: unexpected \"Trim\" after the statement"},
        {"DirectShowSource(\"\")\n", "line 1: DirectShowSource: empty file name"},
        {"last = DirectShowSource(\"/a.avi\")\n", "line 1: cannot assign to \"last\""},
        // Numbers beyond what their fields hold.
        {"DirectShowSource(\"/a.avi\")\nTrim(9223372068547758075,5)\n",
         "line 2: number out of range \"9223372068547758075\""},
        {"DirectShowSource(\"/a.avi\")\nTrim(5, -9223372036854775807)\n",
         "line 2: Trim: the last frame is out of range"},
        {"DirectShowSource(\"/a.avi\")\nCrop(0, 0, 2147483648, 8)\n", "line 2: Crop: number out of range"},
        {"DirectShowSource(\"/a.avi\")\nOverlay(ImageSource(\"/w.bmp\"), x=-2147483649)\n",
         "line 2: Overlay: number out of range"},
        {"DirectShowSource(\"/a.avi\")\n\nTweak(hue=" + std::string(400, '9') + ".5)\n",
         "line 3: number out of range \"" + std::string(60, '9') + "...\""},
        {"DirectShowSource(\"/a.avi\")\nTweak(hue=180.01)\n", "line 2: Tweak: hue must lie between -180 and 180"},
        {"DirectShowSource(\"/a.avi\")\nTweak(bright=-256)\n", "line 2: Tweak: bright must lie between -255 and 255"},
        // A string with line ends in a message of one line.
        {"DirectShowSource(\"/a.avi\")\nOverlay(ImageSource(\"/w.bmp\"), mode=\"\"\"a\r\nb\tc\"\"\")\n",
         "line 2: Overlay: mode \"a  b c\" is not supported"},
        // Long names are cut short in the message.
        {"DirectShowSource(\"/a.avi\")\n" + std::string(100000, 'B') + "(1)\n",
         "line 2: unknown function \"" + std::string(60, 'B') + "...\""},
    };
    // The substr keeps failure output readable for the case with a 100,000-character name.
    for (const Case& c : cases)
        EXPECT_EQ(ParsedOrError(c.text), "error: " + c.message) << c.text.substr(0, 200);
}

// Parentheses, signs and arguments within each other, n deep.
std::string Nested(const std::string& open, int n, const std::string& close)
{
    std::string text;
    // For example, Nested("(", 2, ")") gives "((8))" and Nested("-", 3, "") gives "---8".
    for (int i = 0; i < n; ++i)
        text += open;
    text += "8";
    for (int i = 0; i < n; ++i)
        text += close;
    return text;
}

TEST(ScriptParser, NestingIsLimitedInsteadOfExhaustingTheStack)
{
    const std::string head = "DirectShowSource(\"/a.avi\")\n";
    // The statement counts one level and Crop's argument one more. So 254 parentheses make exactly
    // 256 levels, and 255 make 257 and are refused.
    const std::string too_deep = "line 2: expressions nest more than 256 deep";
    // The statement itself, Crop's argument and the nesting: 254 more levels fit.
    EXPECT_EQ(ParsedOrError(head + "Crop(0, 0, 8, " + Nested("(", 254, ")") + ")\n"), "Media(/a.avi) Crop(0,0,8,8)");
    // 254 minus signs, an even count, negate 8 back to 8.
    EXPECT_EQ(ParsedOrError(head + "Crop(0, 0, 8, " + Nested("-", 254, "") + ")\n"), "Media(/a.avi) Crop(0,0,8,8)");
    EXPECT_EQ(ParsedOrError(head + "Crop(0, 0, 8, " + Nested("(", 255, ")") + ")\n"), "error: " + too_deep);
    // There are 50000 openers and no closers, yet the depth message is expected rather than a
    // syntax error, so the depth limit is hit first. Nested Crop calls count toward the depth just
    // as parentheses and signs do.
    for (const char* open : {"(", "-", "+", "-(", "Crop(0, 0, 8, "})
        EXPECT_EQ(ParsedOrError(head + "x = " + Nested(open, 50000, "") + "\n"), "error: " + too_deep) << open;

    // Pictures laid over pictures: each line lays the previous picture over a new one, one level deeper;
    // the video is the 256th level.
    std::string pictures = head + "img = ImageSource(\"/w.bmp\")\n";
    // Each of the 255 lines wraps the previous img inside a new ImageSource, one level deeper each
    // time.
    for (int i = 0; i < 255; ++i)
        pictures += "img = ImageSource(\"/w.bmp\").Overlay(img)\n";
    // rfind with position 0 only checks that the result starts with that prefix, since the full
    // text is very long.
    EXPECT_EQ(ParsedOrError(pictures + "Overlay(img)\n").rfind("Media(/a.avi) Overlay(", 0), 0u);
    EXPECT_EQ(ParsedOrError(pictures + "Overlay(ImageSource(\"/w.bmp\").Overlay(img))\n"),
              "error: line 258: Overlay: pictures laid over pictures nest more than 256 deep");
}

TEST(ScriptFile, UnreadableOrMalformedFilesNameTheFile)
{
    TempDir dir;
    Script script;
    std::string message;
    EXPECT_FALSE(encoder::ReadScriptFile(dir.file("none.tas"), script, message));
    EXPECT_EQ(message, "cannot read the script \"" + dir.file("none.tas") + "\"");
    // A directory fails in the same way as a missing file, and the path is quoted as given.
    EXPECT_FALSE(encoder::ReadScriptFile(dir.path(), script, message));
    EXPECT_EQ(message, "cannot read the script \"" + dir.path() + "\"");
    const std::string bad = dir.write("bad.tas", "DirectShowSource(\"/a.avi\")\r\r\nSharpen(1)\r\r\n");
    EXPECT_FALSE(encoder::ReadScriptFile(bad, script, message));
    // A parse error inside a file is prefixed with the script's path, ahead of the usual line
    // number.
    EXPECT_EQ(message, "script \"" + bad + "\", line 2: unknown function \"Sharpen\"");
    const std::string good = dir.write("good.tas", TextStream("DirectShowSource(\"/a.avi\")\n"));
    // The same Script and message are reused after the failures, and a successful read replaces
    // the result.
    ASSERT_TRUE(encoder::ReadScriptFile(good, script, message)) << message;
    EXPECT_EQ(Describe(*script.result), "Media(/a.avi)");
}

}  // namespace
