// The graph written for a source whose pixel format is known (crop first, saturation through a table) runs
// through Debian's ffmpeg and must give the very frames of the graph in script order, which is what the
// translation writes when the format is unknown; where eq stands in for the colour tables, within a level.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <future>
#include <iterator>
#include <string>
#include <vector>

#include "encoder/source_probe.h"
#include "script/ffmpeg_filter_graph.h"
#include "script/filter_text.h"
#include "script/script_parser.h"
#include "tests/encoder/media_tools.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace encoder;

struct Source {
    const char* pixel_format;  // what the probe must report
    const char* file;
    const char* encode;  // ffmpeg output options that make it
};

// Every layout the known-format graph treats its own way, and some it leaves alone.
const Source kSources[] = {
    {"yuv420p", "mpeg4.mp4", "-c:v mpeg4 -q:v 2"},
    {"yuvj420p", "mjpeg420.avi", "-c:v mjpeg -pix_fmt yuvj420p -q:v 2"},
    {"yuvj422p", "mjpeg422.avi", "-c:v mjpeg -pix_fmt yuvj422p -q:v 2"},
    {"nv12", "nv12.nut", "-c:v rawvideo -pix_fmt nv12"},
    {"yuv420p10le", "yuv420p10le.nut", "-c:v rawvideo -pix_fmt yuv420p10le"},
    {"yuv422p", "yuv422p.nut", "-c:v rawvideo -pix_fmt yuv422p"},
    {"yuv444p", "yuv444p.nut", "-c:v rawvideo -pix_fmt yuv444p"},
    {"rgb24", "rgb24.nut", "-c:v rawvideo -pix_fmt rgb24"},
    {"bgr0", "bgr0.nut", "-c:v rawvideo -pix_fmt bgr0"},
};

class FilterFrames : public ::testing::Test {
public:
    static std::string File(const std::string& name) { return dir_->file(name); }
    // A full-range source's frames converted to the video range, which the colour is made for.
    static std::string VideoRangeCopy(const Source& source) { return dir_->file(std::string(source.file) + ".tv.nut"); }

    // The frames' checksums of graph run over source, with the output held to pixel_format when given.
    static std::string FrameSums(const std::string& source, const std::string& graph, const std::string& pixel_format,
                                 const std::string& name)
    {
        return Frames(source, graph, pixel_format, name, "framemd5 - 2>&1");
    }

    // The frames' samples, one after another.
    static std::string FrameSamples(const std::string& source, const std::string& graph,
                                    const std::string& pixel_format, const std::string& name)
    {
        return Frames(source, graph, pixel_format, name, "rawvideo -");
    }

protected:
    static std::string Frames(const std::string& source, const std::string& graph, const std::string& pixel_format,
                              const std::string& name, const std::string& output)
    {
        const std::string graph_file = dir_->write(name + ".graph", graph);
        return Capture("/usr/bin/ffmpeg -nostdin -v error -i " + ShellQuote(source) + " -filter_complex_script " +
                       ShellQuote(graph_file) + " -map '[vout]'" +
                       (pixel_format.empty() ? "" : " -pix_fmt " + pixel_format) + " -f " + output);
    }

    static void SetUpTestSuite()
    {
        dir_ = new TempDir;
        for (const Source& source : kSources) {
            ASSERT_TRUE(RunFfmpeg("-f lavfi -i testsrc2=size=96x64:rate=25:duration=0.2 " + std::string(source.encode) +
                                  " " + ShellQuote(dir_->file(source.file))));
            const std::string format = source.pixel_format;
            if (format.rfind("yuvj", 0) == 0) {
                ASSERT_TRUE(RunFfmpeg("-i " + ShellQuote(dir_->file(source.file)) + " -pix_fmt yuv" + format.substr(4) +
                                      " -c:v rawvideo " + ShellQuote(VideoRangeCopy(source))));
            }
        }
        // Watermarks with detail in colour and alpha, so that every chroma sample a shift could misplace shows.
        ASSERT_TRUE(RunFfmpeg("-f lavfi -i testsrc2=size=41x29 -frames:v 1 " + ShellQuote(dir_->file("wm.bmp"))));
        ASSERT_TRUE(RunFfmpeg("-f lavfi -i testsrc2=size=41x29 -vf hflip,format=gray -frames:v 1 " +
                              ShellQuote(dir_->file("wm_mask.bmp"))));
        ASSERT_TRUE(RunFfmpeg("-f lavfi -i color=yellow:size=30x11 -frames:v 1 " + ShellQuote(dir_->file("text.bmp"))));
        ASSERT_TRUE(
            RunFfmpeg("-f lavfi -i color=black:size=30x11 -vf drawbox=x=3:y=2:w=23:h=6:color=white:t=fill "
                      "-frames:v 1 " +
                      ShellQuote(dir_->file("text_mask.bmp"))));
    }

    static void TearDownTestSuite()
    {
        delete dir_;
        dir_ = nullptr;
    }

    static std::string Watermarks(int image_x, int image_y, int text_x, int text_y)
    {
        return "img = ImageSource(\"" + dir_->file("wm.bmp") + "\")\nimgMask = ImageSource(\"" +
               dir_->file("wm_mask.bmp") + "\")\nOverlay(img,mask=imgMask, x=" + std::to_string(image_x) +
               ", y=" + std::to_string(image_y) + ", opacity=0.7)\nimg = ImageSource(\"" + dir_->file("text.bmp") +
               "\")\nimgMask = ImageSource(\"" + dir_->file("text_mask.bmp") +
               "\")\nOverlay(img,mask=imgMask, x=" + std::to_string(text_x) + ", y=" + std::to_string(text_y) + ")\n";
    }

    static std::string OpaqueWatermark(int x, int y)
    {
        return "img = ImageSource(\"" + dir_->file("wm.bmp") + "\")\nOverlay(img, x=" + std::to_string(x) +
               ", y=" + std::to_string(y) + ", opacity=0.5)\n";
    }

    static TempDir* dir_;
};

TempDir* FilterFrames::dir_ = nullptr;

int FrameCount(const std::string& sums)
{
    int frames = 0;
    size_t start = 0;
    while (start < sums.size()) {
        const size_t end = sums.find('\n', start);
        if (sums[start] != '#' && sums.compare(start, 2, "0,") == 0)
            ++frames;
        start = end == std::string::npos ? sums.size() : end + 1;
    }
    return frames;
}

// For each source and script: the graph for the probed pixel format against the graph in script order,
// frame by frame, with the output in the source's format and held to yuv420p as most encoders want.
void ExpectSameFrames(const std::vector<std::string>& cases, const std::vector<Source>& sources)
{
    for (const Source& source : sources) {
        const std::string path = FilterFrames::File(source.file);
        SourceInfo info;
        ProbeOptions probe;
        probe.pixel_format = true;
        std::string message;
        ASSERT_TRUE(ProbeSource(path, probe, info, message)) << message;
        ASSERT_FALSE(info.streams.empty());
        EXPECT_EQ(info.streams[0].pixel_format, source.pixel_format);
        const bool full_range = std::string(source.pixel_format).rfind("yuvj", 0) == 0;

        GraphInputs inputs;
        inputs.video = "0:0";
        inputs.frame_rate = 25;
        inputs.width = 96;
        inputs.height = 64;
        GraphRequest request;
        request.audio = false;
        for (const std::string& lines : cases) {
            Script script;
            ASSERT_TRUE(ParseScript("DirectShowSource(\"" + path + "\")\n" + lines, script, message)) << message;
            EXPECT_TRUE(GraphDependsOnPixelFormat(*script.result)) << lines;
            // Full-range frames are converted to the video range before the colour: the script order is run
            // on them stored in the video range (converted as the graph converts them), which it colours right.
            const auto edits = script.result->edits.InOrder();
            const bool coloured = std::any_of(edits.begin(), edits.end(),
                                              [](const Edit& edit) { return std::holds_alternative<TweakEdit>(edit); });
            const std::string ordered_path = full_range && coloured ? FilterFrames::VideoRangeCopy(source) : path;
            FilterGraph ordered, known;
            inputs.pixel_format.clear();
            ASSERT_TRUE(BuildFilterGraph(*script.result, inputs, request, ordered, message)) << message;
            inputs.pixel_format = info.streams[0].pixel_format;
            inputs.full_range = info.streams[0].full_range;
            ASSERT_TRUE(BuildFilterGraph(*script.result, inputs, request, known, message)) << message;
            if (inputs.pixel_format == "yuv420p") {
                EXPECT_NE(known.text, ordered.text) << lines;
            }
            if (known.text == ordered.text)
                continue;
            if (known.text.find("eq=") != std::string::npos) {
                // eq and the tables (or the hue filter) each give the formula within a level, so every sample
                // lies within two of the script order's.
                for (const char* output_format : {"", "yuv420p"}) {
                    auto expected = std::async(std::launch::async, FilterFrames::FrameSamples, ordered_path,
                                               ordered.text, output_format, "ordered");
                    const std::string actual = FilterFrames::FrameSamples(path, known.text, output_format, "known");
                    const std::string wanted = expected.get();
                    ASSERT_GE(wanted.size(), 3u * 60 * 40 * 3 / 2) << ordered.text;  // 3 frames of the smallest crop
                    ASSERT_EQ(actual.size(), wanted.size()) << known.text;
                    int worst = 0;
                    for (size_t i = 0; i < wanted.size(); ++i)
                        worst = std::max(worst,
                                         std::abs(static_cast<uint8_t>(actual[i]) - static_cast<uint8_t>(wanted[i])));
                    EXPECT_LE(worst, 2) << source.pixel_format << " to " << output_format << "\n"
                                        << lines << "script order: " << ordered.text
                                        << "\nknown format: " << known.text;
                }
                continue;
            }
            for (const char* output_format : {"", "yuv420p"}) {
                auto expected = std::async(std::launch::async, FilterFrames::FrameSums, ordered_path, ordered.text,
                                           output_format, "ordered");
                const std::string actual = FilterFrames::FrameSums(path, known.text, output_format, "known");
                const std::string wanted = expected.get();
                ASSERT_GE(FrameCount(wanted), 3) << wanted << "\n" << ordered.text;
                EXPECT_EQ(actual, wanted)
                    << source.pixel_format << " to " << output_format << "\n"
                    << lines << "script order: " << ordered.text << "\nknown format: " << known.text;
            }
        }
    }
}

// Watermarks partly outside even and odd crops, a crop counted from the far edges, crops and a trim
// between watermarks, colour: cropped first where the chroma is halved both ways, in script order
// elsewhere, saturation through a table on every layout it is used for.
TEST_F(FilterFrames, CropFirstGivesTheFramesOfTheScriptOrder)
{
    const std::vector<std::string> cases = {
        Watermarks(2, 3, 60, 50) + "Crop(8, 6, 64, 40)\n",
        Watermarks(-5, 9, 70, 55) + "Crop(7, 5, 61, 41)\n",
        OpaqueWatermark(-11, -7) + "Crop(3, 4, -5, -7)\n",
        Watermarks(4, 4, 20, 30) + "Trim(1,3)\nCrop(6, 2, 80, 60)\n" + OpaqueWatermark(30, 31) + "Crop(1, 3, 60, 40)\n",
        // With saturation through the table, alone and with the luma table.
        "Tweak(hue=  0.00, sat=  0.50, bright=  0.00, cont=  1.00)\n" + Watermarks(-3, 50, 1, 1) +
            "Crop(7, 5, 61, 41)\n",
        "Tweak(hue=  0.00, sat=  1.37, bright=-12.00, cont=  1.20)\n" + OpaqueWatermark(60, 40) +
            "Crop(8, 6, 64, 40)\n",
        // A trim taken before the colour and the crop in front of it, at the start and in the middle.
        "Tweak(hue=  0.00, sat=  1.37, bright= 12.00, cont=  1.10)\nTrim(2,4)\n" + Watermarks(4, 4, 20, 30) +
            "Crop(8, 6, 64, 40)\n",
        OpaqueWatermark(10, 12) + "Tweak(hue=  0.00, sat=  0.50, bright=  0.00, cont=  1.00)\nCrop(6, 2, 80, 60)\n" +
            "Trim(1,3)\n",
    };
    ExpectSameFrames(cases, std::vector<Source>(std::begin(kSources), std::end(kSources)));
}

// Every combination of colour changes, with watermarks and crops odd and even: saturation alone through a
// table, a hue turn through the hue filter, cropped first all the same.
TEST_F(FilterFrames, ColourTableGivesTheFramesOfTheHueFilter)
{
    std::vector<std::string> cases = {
        "Tweak(hue=  0.00, sat=  0.00, bright=  0.00, cont=  1.00)\n",
        "Tweak(hue=  0.00, sat= 10.00, bright=  0.00, cont=  1.00)\nCrop(2, 2, 90, 60)\n",
    };
    int n = 0;
    for (const char* hue : {"0.00", "30.00"})
        for (const char* sat : {"1.00", "1.37"})
            for (const char* bright : {"0.00", "-12.00"})
                for (const char* cont : {"1.00", "1.20"}) {
                    const std::string tweak = std::string("Tweak(hue=") + hue + ", sat=" + sat + ", bright=" + bright +
                                              ", cont=" + cont + ")\n";
                    const std::string crop = n % 2 ? "Crop(5, 3, 71, 45)\n" : "Crop(10, 4, 72, 44)\n";
                    cases.push_back(tweak + Watermarks(n - 6, 2 * n - 9, 50 + n, 40) + crop);
                    ++n;
                }
    // A 4:2:0 source cropped first, one at 10 bits, one of full range converted for the hue filter, one of RGB.
    ExpectSameFrames(cases, {kSources[0], kSources[2], kSources[4], kSources[8]});
}

// The luma table on frames of every depth and chroma layout, kept at their depth: each luma sample lies within
// one level of the 8-bit formula (contrast about black, brightness added, kept within 16..235) applied to the
// sample on the 8-bit scale, whether the table stands alone or shares its pass with the saturation table.
TEST_F(FilterFrames, LumaTableGivesThe8BitFormulaAtEveryDepth)
{
    struct Deep {
        const char* pixel_format;
        int depth;
    };
    const Deep kDeep[] = {{"yuv420p", 8},      {"yuv422p", 8},      {"yuv420p10le", 10}, {"yuv422p10le", 10},
                          {"yuv444p10le", 10}, {"yuv420p12le", 12}, {"yuv422p12le", 12}, {"yuv444p12le", 12}};
    struct Tweak {
        double saturation, brightness, contrast;
    };
    const Tweak kTweaks[] = {{1, 30, 1}, {1, 0, 0.5}, {1, -20, 1.4}, {1.3, 12, 1.1}, {1, 255, 1}, {1, -255, 1}};
    for (const Deep& deep : kDeep) {
        const std::string source = File(std::string("deep_") + deep.pixel_format + ".nut");
        ASSERT_TRUE(RunFfmpeg("-f lavfi -i testsrc2=size=96x64:rate=25:duration=0.04 -pix_fmt " +
                              std::string(deep.pixel_format) + " -c:v rawvideo " + ShellQuote(source)));
        const auto luma = [&](const std::string& graph) {
            const std::string graph_file = dir_->write("deep.graph", graph);
            const std::string raw = Capture(
                "/usr/bin/ffmpeg -nostdin -v error -i " + ShellQuote(source) + " -filter_complex_script " +
                ShellQuote(graph_file) + " -map '[vout]' -frames:v 1 -pix_fmt " + deep.pixel_format + " -f rawvideo -");
            std::vector<int> samples(96 * 64);
            const size_t bytes = deep.depth > 8 ? 2 : 1;
            if (raw.size() < samples.size() * bytes)
                return std::vector<int>();
            for (size_t i = 0; i < samples.size(); ++i)
                samples[i] = bytes == 2 ? static_cast<uint8_t>(raw[2 * i]) | static_cast<uint8_t>(raw[2 * i + 1]) << 8
                                        : static_cast<uint8_t>(raw[i]);
            return samples;
        };
        const std::vector<int> in = luma("[0:0]null[vout]");
        ASSERT_FALSE(in.empty()) << deep.pixel_format;
        const double scale = 1 << (deep.depth - 8);
        for (const Tweak& t : kTweaks) {
            Script script;
            std::string message;
            ASSERT_TRUE(ParseScript("DirectShowSource(\"" + source + "\")\nTweak(sat=" + FormatNumber(t.saturation) +
                                        ", bright=" + FormatNumber(t.brightness) +
                                        ", cont=" + FormatNumber(t.contrast) + ")\n",
                                    script, message))
                << message;
            GraphInputs inputs;
            inputs.video = "0:0";
            inputs.width = 96;
            inputs.height = 64;
            inputs.pixel_format = deep.pixel_format;
            GraphRequest request;
            request.audio = false;
            FilterGraph graph;
            ASSERT_TRUE(BuildFilterGraph(*script.result, inputs, request, graph, message)) << message;
            const std::vector<int> out = luma(graph.text);
            ASSERT_EQ(out.size(), in.size()) << deep.pixel_format << " " << graph.text;
            int worst = 0;
            for (size_t i = 0; i < in.size(); ++i) {
                const double formula = std::clamp(std::floor((in[i] / scale - 16) * t.contrast + t.brightness + 16.5),
                                                  16.0, 235.0);
                const double off = std::abs(out[i] / scale - formula);
                EXPECT_LE(off, 1.0) << deep.pixel_format << " bright " << t.brightness << " cont " << t.contrast
                                    << ": sample " << in[i] << " gave " << out[i] << ", the formula " << formula;
                if (off > 1.0 && ++worst > 3)
                    break;
            }
        }
    }
}

}  // namespace
