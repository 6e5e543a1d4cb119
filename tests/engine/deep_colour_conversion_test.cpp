// Colour edits on sources of every depth and chroma layout, converted through the media-file task and the real
// encoder program: the same edit gives the same picture as on the 8-bit source, and on 8-bit sources every
// sample lies within one level of the edit's formula.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/edit_settings.h"
#include "engine/video_task.h"
#include "tests/encoder/media_tools.h"
#include "tests/engine/shipped_run_fixture.h"
#include "tests/engine/task_callback_recorder.h"
#include "tests/support/media_fixtures.h"

namespace {

using namespace std::chrono_literals;

constexpr auto kRunLimit = std::chrono::milliseconds(300s);

// The same pictures stored at each depth and layout, losslessly.
constexpr const char* kLayouts[] = {"yuv420p",     "yuv422p10le", "yuv420p10le", "yuv444p10le",
                                    "yuv420p12le", "yuv422p12le", "yuv444p12le"};
// The 8-bit layouts besides yuv420p: chroma halved one way and not at all.
constexpr const char* kEightBitLayouts[] = {"yuv422p", "yuv444p"};

struct ColourCase {
    const char* name;
    float hue, saturation, brightness, contrast;
};

// Brightness alone, contrast alone (white must stay the brightest), both with saturation through the chroma
// table, and with a hue turn through the hue filter.
const ColourCase kCases[] = {
    {"brighter", 0, 1, 30, 1},
    {"less_contrast", 0, 1, 0, 0.5f},
    {"darker_more_contrast_saturated", 0, 1.5f, -20, 1.4f},
    {"hue_turned_brighter", 40, 1, 25, 1},
};

class DeepColourConversion : public ShippedConversionSuite<> {
protected:
    static void SetUpTestSuite()
    {
        ShippedConversionSuite::SetUpTestSuite();
        if (HasFatalFailure())
            return;
        for (const char* layout : kLayouts)
            ASSERT_FALSE(MakeMediaFixture(*sources_, std::string(layout) + ".mkv",
                                          "-f lavfi -i testsrc2=size=160x120:rate=25:duration=0.4 -pix_fmt " +
                                              std::string(layout) + " -c:v ffv1")
                             .empty())
                << layout;
        for (const char* layout : kEightBitLayouts)
            ASSERT_FALSE(MakeMediaFixture(*sources_, std::string(layout) + ".mkv",
                                          "-f lavfi -i testsrc2=size=160x120:rate=25:duration=0.4 -pix_fmt " +
                                              std::string(layout) + " -c:v ffv1")
                             .empty())
                << layout;
        // Debian's ffmpeg, each process's filtergraph (handed over on descriptor 3) kept in $QVC_GRAPHS.
        chmod(sources_
                  ->write("recording-ffmpeg",
                          "#!/bin/sh\ncat <&3 > \"$QVC_GRAPHS/graph.$$\" 2>/dev/null\n"
                          "exec /usr/bin/ffmpeg \"$@\" 3< \"$QVC_GRAPHS/graph.$$\"\n")
                  .c_str(),
              0755);
    }
    // The luma of frame 5 of the source in the layout, converted to AVI with the colour edit (8-bit output
    // whatever the source).
    std::vector<uint8_t> ConvertedLuma(const char* layout, const ColourCase& c)
    {
        return ConvertedLumaOf(std::string(layout) + ".mkv", c);
    }
    // The same for the named file of the sources folder.
    std::vector<uint8_t> ConvertedLumaOf(const std::string& source, const ColourCase& c)
    {
        const char* layout = source.c_str();
        CallbackRecorder recorder;
        auto task = Prepare(sources_->file(source), "AVI", &recorder);
        EditSettings* edit = task->GetEditSettings();
        EXPECT_NE(edit, nullptr);
        if (!edit)
            return {};
        edit->hue = c.hue;
        edit->saturation = c.saturation;
        edit->brightness = c.brightness;
        edit->contrast = c.contrast;
        task->SetOutputPath(run_.out().file(std::string(c.name) + "_" + layout + ".avi"));
        EXPECT_TRUE(task->Start()) << run_.Log();
        EXPECT_TRUE(recorder.WaitFinished(kRunLimit));
        EXPECT_EQ(recorder.events().back(), (CallbackRecorder::Event{"finished", 1})) << run_.Log();
        int width = 0, height = 0;
        auto luma = DecodeFrame(task->GetOutputPath(), 5, false, width, height);
        EXPECT_EQ(luma.size(), static_cast<size_t>(width) * height) << layout;
        return luma;
    }

    // The filtergraph of the picture process the encoder program runs to convert the source in the layout to
    // AVI with the colour edit; empty when the conversion fails.
    std::string PictureGraph(const char* layout, const ColourCase& c)
    {
        return PictureGraphOf(std::string(layout) + ".mkv", c);
    }
    // The same for the named file of the sources folder; luma, when given, takes ConvertedLumaOf's.
    std::string PictureGraphOf(const std::string& source, const ColourCase& c, std::vector<uint8_t>* luma = nullptr)
    {
        const std::string graphs = run_.out().file(std::string("graphs_") + c.name + "_" + source);
        std::filesystem::create_directory(graphs);
        setenv("QVC_GRAPHS", graphs.c_str(), 1);
        setenv("QVC_FFMPEG", sources_->file("recording-ffmpeg").c_str(), 1);
        std::vector<uint8_t> converted = ConvertedLumaOf(source, c);
        if (luma)
            *luma = std::move(converted);
        unsetenv("QVC_FFMPEG");
        for (const auto& entry : std::filesystem::directory_iterator(graphs)) {
            const std::string graph = Capture("cat " + ShellQuote(entry.path().string()));
            if (graph.find("[vout]") != std::string::npos)
                return graph;
        }
        ADD_FAILURE() << "no picture process among the encoder's ffmpeg processes: " << run_.Log();
        return {};
    }

    // The first frame of the source in the layout, through graph when given, as stored in that layout.
    static std::string RawFrame(const char* layout, const std::string& graph = {})
    {
        std::string filter;
        if (!graph.empty())
            filter = " -filter_complex_script " + ShellQuote(sources_->write("replayed.graph", graph)) +
                     " -map '[vout]'";
        return Capture("/usr/bin/ffmpeg -nostdin -v error -i " +
                       ShellQuote(sources_->file(std::string(layout) + ".mkv")) + filter + " -frames:v 1 -pix_fmt " +
                       layout + " -f rawvideo -");
    }
};

// The first frame of the named file of the sources folder through graph, in the video-range layout (converted
// by ffmpeg with the range the graph's output has).
std::string VideoRangeFrame(const TempDir& sources, const std::string& source, const std::string& graph,
                            const std::string& layout)
{
    return Capture("/usr/bin/ffmpeg -nostdin -v error -i " + ShellQuote(sources.file(source)) +
                   " -filter_complex_script " + ShellQuote(sources.write(source + ".graph", graph)) +
                   " -map '[vout]' -frames:v 1 -pix_fmt " + layout + " -f rawvideo -");
}

double Mean(const std::vector<uint8_t>& pixels)
{
    double sum = 0;
    for (uint8_t p : pixels)
        sum += p;
    return pixels.empty() ? 0 : sum / static_cast<double>(pixels.size());
}

TEST_F(DeepColourConversion, AColourEditGivesThePictureOfThe8BitSource)
{
    for (const ColourCase& c : kCases) {
        const std::vector<uint8_t> reference = ConvertedLuma("yuv420p", c);
        ASSERT_FALSE(reference.empty()) << c.name;
        for (const char* layout : kLayouts) {
            if (std::string(layout) == "yuv420p")
                continue;
            const std::vector<uint8_t> luma = ConvertedLuma(layout, c);
            ASSERT_EQ(luma.size(), reference.size()) << c.name << " " << layout;
            double difference = 0;
            for (size_t i = 0; i < luma.size(); ++i)
                difference += std::abs(luma[i] - reference[i]);
            difference /= static_cast<double>(luma.size());
            std::printf("%s %s: mean luma %.2f (8-bit %.2f), mean absolute difference %.2f\n", c.name, layout,
                        Mean(luma), Mean(reference), difference);
            EXPECT_NEAR(Mean(luma), Mean(reference), 1.0) << c.name << " " << layout;
            EXPECT_LT(difference, 2.0) << c.name << " " << layout;
        }
    }
}

// Per 8-bit sample, the colour edit's formula: luma with its contrast about black (16) and brightness added,
// chroma scaled about the middle by the saturation, each rounded; the luma kept within the video range, the
// chroma too where the luma changes. The program's picture graph must give it within one level, through eq
// where eq can (the table's pass costs many times more) and through lookup tables where it cannot: contrast
// from 7.9 on, saturation from 3 on, brightness that moves black beyond eq's reach.
TEST_F(DeepColourConversion, An8BitColourEditGivesItsFormulaWithinALevel)
{
    struct Case {
        ColourCase colour;
        bool eq;  // the graph colours through eq
    };
    const Case kEightBitCases[] = {
        {{"brighter_more_contrast_saturated", 0, 1.2f, 12, 1.1f}, true},
        {{"grey", 0, 0, 0, 1}, true},
        {{"saturated", 0, 2.5f, 0, 1}, true},
        {{"saturated_most", 0, 10, 0, 1}, false},
        {{"white", 0, 1, 255, 1}, true},
        {{"black", 0, 1, -255, 1}, true},
        {{"black_flat", 0, 1, -255, 0}, false},
        {{"white_flat", 0, 1, 255, 0}, true},
        {{"flat", 0, 1, 0, 0}, true},
        {{"darker_most_contrast", 0, 1, -255, 10}, false},
        {{"most_contrast", 0, 1, 0, 10}, false},
        {{"contrast_past_eq", 0, 1, 0, 7.5f}, false},
        {{"brighter_much_contrast", 0, 1, 255, 7}, false},
        {{"brighter_faded", 0, 0.3f, 30, 1}, true},
        {{"darker_more_contrast_saturated", 0, 1.5f, -20, 1.4f}, true},
        {{"brighter_less_contrast_saturated", 0, 2.9f, 50, 0.5f}, true},
        {{"darker_much_contrast", 0, 1, -40, 2.5f}, true},
        {{"hue_turned", 30, 1.2f, 12, 1.1f}, false},
    };
    for (const char* layout : {"yuv420p", "yuv422p", "yuv444p"}) {
        const std::string layout_name(layout);
        const int chroma_width = layout_name == "yuv444p" ? 160 : 80;
        const int chroma_height = layout_name == "yuv420p" ? 60 : 120;
        const size_t luma_size = 160 * 120, chroma_size = static_cast<size_t>(chroma_width) * chroma_height;
        const std::string in = RawFrame(layout);
        ASSERT_EQ(in.size(), luma_size + 2 * chroma_size) << layout;
        for (const Case& k : kEightBitCases) {
            const ColourCase& c = k.colour;
            const std::string graph = PictureGraph(layout, c);
            ASSERT_FALSE(graph.empty()) << c.name << " " << layout;
            EXPECT_EQ(graph.find("eq=") != std::string::npos, k.eq) << c.name << " " << layout << ": " << graph;
            EXPECT_EQ(graph.find("lutyuv=") == std::string::npos && graph.find("hue=") == std::string::npos, k.eq)
                << c.name << " " << layout << ": " << graph;
            if (c.hue != 0)
                continue;  // a hue turn has no per-sample formula here
            const std::string out = RawFrame(layout, graph);
            ASSERT_EQ(out.size(), in.size()) << c.name << " " << layout << ": " << graph;
            const bool luma_changes = c.brightness != 0 || c.contrast != 1;
            // The values as the script holds them, to two decimals.
            const auto written = [](float value) { return std::round(value * 100.0) / 100.0; };
            const double saturation = written(c.saturation), brightness = written(c.brightness),
                         contrast = written(c.contrast);
            int worst = 0;
            for (size_t i = 0; i < in.size() && worst < 4; ++i) {
                const int sample = static_cast<uint8_t>(in[i]);
                double formula = 0;
                if (i < luma_size)
                    formula = std::clamp(std::floor((sample - 16) * contrast + brightness + 16.5), 16.0, 235.0);
                else
                    formula = std::clamp(std::floor((sample - 128) * saturation + 0.5) + 128, luma_changes ? 16.0 : 0.0,
                                         luma_changes ? 240.0 : 255.0);
                const int got = static_cast<uint8_t>(out[i]);
                if (std::abs(got - formula) > 1) {
                    ++worst;
                    ADD_FAILURE() << c.name << " " << layout << (i < luma_size ? " luma" : " chroma") << " sample "
                                  << sample << " gave " << got << ", the formula " << formula << "\n"
                                  << graph;
                }
            }
        }
    }
}

// Sources stored in full range (MJPEG as cameras write it, H.264 marked full range or yuvj420p as phones
// write it, grey) and in other layouts, each against its own frames stored as yuv420p: a colour edit gives the
// same picture, its luma sample by sample within a level through the program's picture graph, and within a
// level on average in the converted file. The chroma is compared in the source's own layout (against its frames
// stored in that layout in the video range), where subsampling before or after the colour does not differ.
TEST_F(DeepColourConversion, AColourEditGivesTheSamePictureWhateverTheSourcesRange)
{
    struct Source {
        const char* file;
        const char* encode;
        const char* layout;  // the video-range layout to compare the chroma in; null: the luma alone
    };
    const Source kSources[] = {
        {"mjpeg_yuvj420p.avi", "-pix_fmt yuvj420p -c:v mjpeg -q:v 2", "yuv420p"},
        {"mjpeg_yuvj422p.avi", "-pix_fmt yuvj422p -c:v mjpeg -q:v 2", "yuv422p"},
        {"h264_full_range.mp4", "-pix_fmt yuv420p -color_range pc -c:v libx264 -qp 10", "yuv420p"},
        {"h264_yuvj420p.mp4", "-pix_fmt yuvj420p -c:v libx264 -qp 10", "yuv420p"},
        {"gray.mkv", "-pix_fmt gray -c:v ffv1", nullptr},
        {"rgb24.avi", "-pix_fmt rgb24 -c:v png", "yuv420p"},
        {"nv12.avi", "-pix_fmt nv12 -c:v rawvideo", "yuv420p"},
        {"yuv444p.mkv", "-pix_fmt yuv444p -c:v ffv1", nullptr},
    };
    // Black and white flattened, lifted, pushed to white and stretched (through eq and through the tables),
    // and with saturation.
    const ColourCase kEdits[] = {
        {"flat", 0, 1, 0, 0},
        {"brighter", 0, 1, 60, 1},
        {"white", 0, 1, 255, 1},
        {"most_contrast", 0, 1, 0, 10},
        {"darker_more_contrast_saturated", 0, 1.5f, -20, 1.4f},
    };
    const size_t luma_size = 160 * 120;
    // The edit's first frame of the source and of its frames stored in the layout, both in the layout.
    const auto frames = [&](const Source& source, const ColourCase& c, const std::string& layout,
                            std::vector<uint8_t>* luma, std::vector<uint8_t>* reference_luma) {
        const std::string stored = std::string(source.file) + "." + layout + ".mkv";
        if (!std::filesystem::exists(sources_->file(stored))) {
            EXPECT_TRUE(RunFfmpeg("-i " + ShellQuote(sources_->file(source.file)) + " -pix_fmt " + layout +
                                  " -c:v ffv1 " + ShellQuote(sources_->file(stored))))
                << stored;
        }
        const std::string graph = PictureGraphOf(source.file, c, luma);
        const std::string reference_graph = PictureGraphOf(stored, c, reference_luma);
        return std::pair(VideoRangeFrame(*sources_, source.file, graph, layout),
                         VideoRangeFrame(*sources_, stored, reference_graph, layout));
    };
    const auto worst = [](const std::string& a, const std::string& b, size_t from, size_t to) {
        int off = 0;
        for (size_t i = from; i < to && i < a.size() && i < b.size(); ++i)
            off = std::max(off, std::abs(static_cast<uint8_t>(a[i]) - static_cast<uint8_t>(b[i])));
        return off;
    };
    const auto range = [luma_size](const std::string& frame) {
        const auto [low, high] = std::minmax_element(frame.begin(),
                                                     frame.begin() + static_cast<std::ptrdiff_t>(luma_size),
                                                     [](char a, char b) {
                                                         return static_cast<uint8_t>(a) < static_cast<uint8_t>(b);
                                                     });
        return std::to_string(static_cast<uint8_t>(*low)) + ".." + std::to_string(static_cast<uint8_t>(*high));
    };
    for (const Source& source : kSources) {
        ASSERT_FALSE(
            MakeMediaFixture(*sources_, source.file,
                             "-f lavfi -i testsrc2=size=160x120:rate=25:duration=0.4 " + std::string(source.encode))
                .empty())
            << source.file;
        for (const ColourCase& c : kEdits) {
            std::vector<uint8_t> luma, reference_luma;
            const auto [out, reference] = frames(source, c, "yuv420p", &luma, &reference_luma);
            ASSERT_EQ(out.size(), luma_size * 3 / 2) << c.name << " " << source.file;
            ASSERT_EQ(reference.size(), out.size()) << c.name << " " << source.file;
            const int worst_luma = worst(out, reference, 0, luma_size);
            int worst_chroma = -1;
            if (source.layout) {
                const auto [in_layout, reference_in_layout] = source.layout == std::string("yuv420p")
                                                                  ? std::pair(out, reference)
                                                                  : frames(source, c, source.layout, nullptr, nullptr);
                ASSERT_GT(in_layout.size(), luma_size) << c.name << " " << source.file;
                ASSERT_EQ(reference_in_layout.size(), in_layout.size()) << c.name << " " << source.file;
                worst_chroma = worst(in_layout, reference_in_layout, luma_size, in_layout.size());
            }
            std::printf(
                "%s %s: luma %s (stored as yuv420p %s), worst luma %d, chroma %d; file's mean luma %.2f "
                "(%.2f)\n",
                c.name, source.file, range(out).c_str(), range(reference).c_str(), worst_luma, worst_chroma, Mean(luma),
                Mean(reference_luma));
            EXPECT_LE(worst_luma, 1) << c.name << " " << source.file;
            EXPECT_LE(worst_chroma, 1) << c.name << " " << source.file;
            ASSERT_EQ(luma.size(), reference_luma.size()) << c.name << " " << source.file;
            EXPECT_NEAR(Mean(luma), Mean(reference_luma), 1.0) << c.name << " " << source.file;
        }
    }
}

}  // namespace
