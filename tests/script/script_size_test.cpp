#include <gtest/gtest.h>

#include <algorithm>

#include "script/ffmpeg_filter_graph.h"
#include "script/script_parser.h"
#include "tests/script/allocation_count.h"
#include "tests/support/temp_dir.h"

namespace {

using encoder::ParseScript;
using encoder::Script;

// A conversion script of about n statements as the tasks write it (CR CR LF), mixing edits of "last",
// pictures kept in variables and laid over it, and clips branched off into variables.
std::string LongScript(int n)
{
    std::string text = "DirectShowSource(\"/v/a.mp4\")\r\r\nimg = ImageSource(\"/t/w.bmp\")\r\r\n";
    for (int i = 0; i < n; i += 4) {
        text += "Crop(0, 0, 640, 480)\r\r\n";
        text += "img = img.Crop(0, 0, 8, 8)\r\r\n";
        text += "Overlay(img, x=1, y=2)\r\r\n";
        text += "branch = last.Tweak(bright=1)\r\r\n";
    }
    return text;
}

struct Reading {
    bool ok = false;
    size_t edits = 0;
    size_t bytes = 0;  // requested from operator new while reading
    size_t peak = 0;   // held at most at once while reading
    std::string message;
};

Reading Read(const std::string& text)
{
    Reading r;
    Script script;
    const size_t before = AllocatedBytes();
    ResetPeakHeldBytes();
    r.ok = ParseScript(text, script, r.message);
    r.bytes = AllocatedBytes() - before;
    r.peak = PeakHeldBytes();
    if (r.ok)
        r.edits = script.result->edits.size();
    return r;
}

TEST(ScriptSize, ReadingGrowsLinearlyWithTheScript)
{
    const Reading small = Read(LongScript(3000));
    const Reading large = Read(LongScript(30000));
    ASSERT_TRUE(small.ok) << small.message;
    ASSERT_TRUE(large.ok) << large.message;
    EXPECT_EQ(small.edits, 1500u);
    EXPECT_EQ(large.edits, 15000u);
    // Ten times the statements: about ten times the memory; every statement copying the clip's edits so
    // far would take a hundred times.
    EXPECT_LT(large.bytes, 15 * small.bytes) << small.bytes << " -> " << large.bytes;
    EXPECT_LT(large.peak, 15 * small.peak) << small.peak << " -> " << large.peak;
    // What is held at once is a small multiple of the text.
    EXPECT_LT(large.peak, 64 * LongScript(30000).size());
}

TEST(ScriptSize, AScriptJustUnderTheLimitIsReadAndOneOverItRefused)
{
    std::string text = LongScript(1000000);
    text.resize(encoder::kMaxScriptBytes);
    text.resize(text.rfind('\n') + 1);
    const size_t statements = static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
    ASSERT_GT(statements, 30000u);
    text.resize(encoder::kMaxScriptBytes, '#');  // a comment up to the last byte
    const Reading fits = Read(text);
    ASSERT_TRUE(fits.ok) << fits.message;
    EXPECT_GT(fits.edits, statements / 2 - 2);

    // A 100,000-line script is refused before anything is made of it.
    const Reading refused = Read(LongScript(100000));
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.message, "the script is longer than 1048576 bytes");
    EXPECT_LT(refused.bytes, 4096u);

    TempDir dir;
    const std::string path = dir.write("long.tas", LongScript(100000));
    Script script;
    std::string message;
    EXPECT_FALSE(encoder::ReadScriptFile(path, script, message));
    EXPECT_EQ(message, "the script \"" + path + "\" is longer than 1048576 bytes");
    const std::string fits_path = dir.write("fits.tas", text);
    EXPECT_TRUE(encoder::ReadScriptFile(fits_path, script, message)) << message;
}

// Each line lays the picture over itself, doubling the graph.
Script DoublingScript(int lines)
{
    std::string text = "DirectShowSource(\"/v/a.mp4\")\nimg = ImageSource(\"/t/w.bmp\")\n";
    for (int i = 0; i < lines; ++i)
        text += "img = Overlay(img, img)\n";
    text += "Overlay(img)\n";
    Script script;
    std::string message;
    EXPECT_TRUE(ParseScript(text, script, message)) << message;
    return script;
}

TEST(ScriptSize, AGraphThatDoublesWithEachLineIsRefusedBeforeItIsBuilt)
{
    encoder::GraphInputs inputs;
    inputs.video = "0:0";
    encoder::FilterGraph graph;
    std::string message;
    // 1,024 pictures still make a graph.
    const Script sane = DoublingScript(10);
    ASSERT_TRUE(encoder::BuildFilterGraph(*sane.result, inputs, {}, graph, message)) << message;
    EXPECT_NE(graph.text.find("movie="), std::string::npos);

    const Script huge = DoublingScript(26);
    const size_t before = AllocatedBytes();
    EXPECT_FALSE(encoder::BuildFilterGraph(*huge.result, inputs, {}, graph, message));
    EXPECT_EQ(message, "the script needs more than 10000 filters");
    EXPECT_TRUE(graph.text.empty());
    EXPECT_LT(AllocatedBytes() - before, 1u << 20);
}

}  // namespace
