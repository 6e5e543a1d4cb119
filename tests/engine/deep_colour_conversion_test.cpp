// Colour edits on sources deeper than 8 bits and of every chroma layout, converted through the media-file task
// and the real encoder program: the same edit gives the same picture as on the 8-bit source.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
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

class DeepColourConversion : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_FALSE(BuiltProgramDir().empty()) << "QVC_PROGRAM_DIR is not set";
        sources_ = std::make_unique<TempDir>();
        for (const char* layout : kLayouts)
            ASSERT_FALSE(MakeMediaFixture(*sources_, std::string(layout) + ".mkv",
                                          "-f lavfi -i testsrc2=size=160x120:rate=25:duration=0.4 -pix_fmt " +
                                              std::string(layout) + " -c:v ffv1")
                             .empty())
                << layout;
        catalogue_ = LoadShippedCatalogue();
        ASSERT_NE(catalogue_, nullptr);
    }
    static void TearDownTestSuite()
    {
        sources_.reset();
        catalogue_.reset();
    }

    void SetUp() override { run_.SetUp(); }
    void TearDown() override { run_.TearDown(); }

    // The luma of frame 5 of the source in the layout, converted to AVI with the colour edit (8-bit output
    // whatever the source).
    std::vector<uint8_t> ConvertedLuma(const char* layout, const ColourCase& c)
    {
        CallbackRecorder recorder;
        auto task = run_.Prepare(*catalogue_, sources_->file(std::string(layout) + ".mkv"), "AVI", &recorder);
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

    static std::unique_ptr<TempDir> sources_;
    static std::unique_ptr<FormatCatalogue> catalogue_;
    ShippedRunFolders run_;
};

std::unique_ptr<TempDir> DeepColourConversion::sources_;
std::unique_ptr<FormatCatalogue> DeepColourConversion::catalogue_;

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

}  // namespace
