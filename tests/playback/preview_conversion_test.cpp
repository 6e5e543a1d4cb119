// The preview shows what the conversion writes: one frame through the preview's output view and
// the same frame from the encoder program, made from the same edits.

#include <QPainter>
#include <cmath>
#include <cstdio>

#include "conversion_script.h"
#include "front_fixture.h"
#include "media_tools.h"
#include "preview_fixture.h"
#include "preview_mapping.h"

namespace {

// Moving colour bars, so that the frame compared is the frame asked for.
constexpr const char* kBars = "-f lavfi -i testsrc=size=320x240:rate=25:duration=2 -c:v mpeg4 -q:v 1";

TEST_F(PreviewTest, OutputViewMatchesTheEncodersFrame)
{
    const std::string clip = Clip("bars.mp4", kBars);
    QImage mark(40, 30, QImage::Format_RGB32);
    mark.fill(QColor(20, 220, 60));
    QPainter(&mark).fillRect(0, 0, 20, 15, QColor(250, 240, 10));
    const std::string markPath = dir_.file("mark.png");
    ASSERT_TRUE(mark.save(QString::fromStdString(markPath), "PNG"));

    // The edits as the pages keep them, and as the filters get them.
    EditSettings settings;
    settings.source_width = 320;
    settings.source_height = 240;
    settings.crop_left = 64;
    settings.crop_top = 40;
    settings.crop_right = 64;
    settings.crop_bottom = 40;
    settings.saturation = 1.5f;
    settings.brightness = 20;
    settings.contrast = 1.2f;
    settings.image_watermark.enabled = true;
    settings.image_watermark.image_path = markPath;
    settings.image_watermark.x = 20;
    settings.image_watermark.y = 30;
    settings.image_watermark.width = 40;
    settings.image_watermark.height = 30;
    const QRect cropArea(64, 40, 192, 160);
    effect_->Enable(true);
    effect_->SetSaturation(1.5f);
    effect_->SetBrightness(20);
    effect_->SetContrast(1.2f);
    crop_->Enable(true);
    crop_->SetRect(cropArea.x(), cropArea.y(), cropArea.width(), cropArea.height());
    image_->Enable(true);
    image_->SetCropArea(cropArea.x(), cropArea.y(), cropArea.width(), cropArea.height());
    image_->SetImage(markPath);
    image_->SetRect(20, 30, 40, 30);

    // Frame 10 in the preview.
    ASSERT_TRUE(StartPaused(clip)) << player_->LastError();
    player_->PT_SetPosEx(400'000);
    ASSERT_TRUE(ServeEventsUntil([&] { return !player_->Seeking(); }, kPreviewWaitMs));
    ASSERT_TRUE(WaitFresh(0));
    ServeEventsFor(200);
    const auto fitted = FitDisplayRect(QRect(0, 0, kPaneWidth, kPaneHeight), cropArea, QSize(320, 240));
    ASSERT_TRUE(fitted);
    const QImage preview = outputView_.frame().copy(*fitted);

    // Frame 10 from the encoder, scaled to the same size.
    ScriptSource source;
    source.source_path = clip;
    source.frame_rate = "25";
    source.duration_ms = 2000;
    const auto script = MakeConversionScript(source, settings);
    ASSERT_TRUE(script);
    const std::string scriptPath = dir_.file("convert.tas");
    ASSERT_TRUE(WriteScriptFile(scriptPath, *script));
    const std::string out = dir_.file("frames.rgb");
    const std::string size = std::to_string(fitted->width()) + "x" + std::to_string(fitted->height());
    const RunResult run = RunFront(
        scriptPath, {"-y", "-f", "rawvideo", "-vcodec", "rawvideo", "-pix_fmt", "rgb24", "-an", "-s", size}, out);
    ASSERT_EQ(run.status, 0) << (run.lines.empty() ? "" : run.lines.back());
    const std::string bytes = ReadWholeFile(out);
    const size_t frameBytes = static_cast<size_t>(fitted->width()) * fitted->height() * 3;
    ASSERT_GE(bytes.size(), frameBytes * 11);

    const auto meanDifference = [&](int index) {
        const auto* frame = reinterpret_cast<const unsigned char*>(bytes.data()) + frameBytes * index;
        double difference = 0;
        for (int y = 0; y < fitted->height(); ++y)
            for (int x = 0; x < fitted->width(); ++x) {
                const QRgb p = preview.pixel(x, y);
                const unsigned char* e = frame + (static_cast<size_t>(y) * fitted->width() + x) * 3;
                difference += std::abs(qRed(p) - e[0]) + std::abs(qGreen(p) - e[1]) + std::abs(qBlue(p) - e[2]);
            }
        return difference / static_cast<double>(frameBytes);
    };
    const double same = meanDifference(10);
    EXPECT_LT(same, 3.0);
    // The measure tells frames apart: the first frame, where the picture's counter and moving parts
    // stand elsewhere, differs several times more.
    const double other = meanDifference(0);
    EXPECT_GT(other, 2 * same + 1);
    std::printf("mean absolute difference %.2f (against frame 0: %.2f)\n", same, other);
}

}  // namespace
