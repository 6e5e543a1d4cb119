// The preview shows what the conversion writes: one frame through the preview's output view and
// the same frame from the encoder program, made from the same edits (as the pages keep them, and
// as the pages set the filters).

#include <QAbstractSlider>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "common/app_path.h"
#include "controls/control_id.h"
#include "edit/geometry/effect_mapping.h"
#include "edit/geometry/preview_mapping.h"
#include "edit/pages/effect_page.h"
#include "edit/pages/text_watermark_page.h"
#include "engine/script_edits.h"
#include "tests/edit/preview/preview_fixture.h"
#include "tests/encoder/front_fixture.h"
#include "tests/encoder/media_tools.h"

namespace {

// Moving colour bars, so that the frame compared is the frame asked for.
constexpr const char* kBars = "-f lavfi -i testsrc=size=320x240:rate=25:duration=2 -c:v mpeg4 -q:v 1";

class PreviewConversionTest : public PreviewTest {
protected:
    PreviewConversionTest()
    {
        settings_.source_width = 320;
        settings_.source_height = 240;
    }
    ~PreviewConversionTest() override { SetAppPathOverride(""); }

    // The crop as the crop page keeps it and sets its filter.
    void Crop(int left, int top, int width, int height)
    {
        settings_.crop_left = left;
        settings_.crop_top = top;
        settings_.crop_right = 320 - left - width;
        settings_.crop_bottom = 240 - top - height;
        crop_->Enable(true);
        crop_->SetRect(left, top, width, height);
    }

    // A 40 x 30 picture with a corner of another colour, laid over the crop area at (20, 30).
    void ImageWatermark()
    {
        QImage mark(40, 30, QImage::Format_RGB32);
        mark.fill(QColor(20, 220, 60));
        QPainter(&mark).fillRect(0, 0, 20, 15, QColor(250, 240, 10));
        const std::string markPath = dir_.file("mark.png");
        ASSERT_TRUE(mark.save(QString::fromStdString(markPath), "PNG"));
        settings_.image_watermark.enabled = true;
        settings_.image_watermark.image_path = markPath;
        settings_.image_watermark.x = 20;
        settings_.image_watermark.y = 30;
        settings_.image_watermark.width = 40;
        settings_.image_watermark.height = 30;
        image_->Enable(true);
        image_->SetCropArea(settings_.crop_left, settings_.crop_top, 320 - settings_.crop_left - settings_.crop_right,
                            240 - settings_.crop_top - settings_.crop_bottom);
        image_->SetImage(markPath);
        image_->SetRect(20, 30, 40, 30);
    }

    // Frame 10 through the output view against frame 10 from the encoder program (converting the
    // clip, or the same pictures stored otherwise), scaled to the same size: nearly the same, and
    // clearly nearer than frame 0 where the edits leave the picture moving.
    void ExpectTheEncodersFrame() { ExpectTheEncodersFrame(Clip("bars.mp4", kBars)); }
    void ExpectTheEncodersFrame(const std::string& clip, bool moving = true, std::string converted = {})
    {
        if (converted.empty())
            converted = clip;
        ASSERT_TRUE(StartPaused(clip)) << player_->LastError();
        player_->PT_SetPosEx(400'000);
        ASSERT_TRUE(ServeEventsUntil([&] { return !player_->Seeking(); }, kPreviewWaitMs));
        ASSERT_TRUE(WaitFresh(0));
        ServeEventsFor(200);
        // Where the output view shows the area the conversion keeps.
        const CropArea kept = ConvertedCropArea(settings_.crop_left, settings_.crop_top, settings_.crop_right,
                                                settings_.crop_bottom, 320, 240);
        const QRect area(static_cast<int>(kept.x), static_cast<int>(kept.y), static_cast<int>(kept.width),
                         static_cast<int>(kept.height));
        const auto fitted = FitDisplayRect(QRect(0, 0, kPaneWidth, kPaneHeight), area, QSize(320, 240));
        ASSERT_TRUE(fitted);
        const QImage preview = outputView_.frame().copy(*fitted);

        ScriptSource source;
        source.source_path = converted;
        source.frame_rate = "25";
        source.duration_ms = 2000;
        const auto script = MakeConversionScript(source, ScriptEditsOf(settings_));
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
        // The measure tells frames apart: the first frame, where the picture's counter and moving
        // parts stand elsewhere, differs several times more.
        const double other = meanDifference(0);
        if (moving) {
            EXPECT_GT(other, 2 * same + 1);
        }
        const auto* frame = reinterpret_cast<const unsigned char*>(bytes.data()) + frameBytes * 10;
        int brightest = 0, brightestShown = 0;
        for (size_t i = 0; i < frameBytes; ++i)
            brightest = std::max<int>(brightest, frame[i]);
        for (int y = 0; y < fitted->height(); ++y)
            for (int x = 0; x < fitted->width(); ++x)
                brightestShown = std::max({brightestShown, qRed(preview.pixel(x, y)), qGreen(preview.pixel(x, y)),
                                           qBlue(preview.pixel(x, y))});
        std::printf("mean absolute difference %.2f (against frame 0: %.2f); brightest sample %d (shown %d)\n", same,
                    other, brightest, brightestShown);
    }

    EditSettings settings_;
};

TEST_F(PreviewConversionTest, OutputViewMatchesTheEncodersFrame)
{
    settings_.saturation = 1.5f;
    settings_.brightness = 20;
    settings_.contrast = 1.2f;
    effect_->Enable(true);
    effect_->SetSaturation(1.5f);
    effect_->SetBrightness(20);
    effect_->SetContrast(1.2f);
    Crop(64, 40, 192, 160);
    ImageWatermark();
    ExpectTheEncodersFrame();
}

TEST_F(PreviewConversionTest, AnUnalignedCropShowsWhatTheConversionKeeps)
{
    // Over the moving band. Kept: 100 x 78 at (40, 140): a column more on the left, two fewer on
    // the right, a row more at the top.
    Crop(41, 141, 101, 77);
    ImageWatermark();
    ExpectTheEncodersFrame();
}

TEST_F(PreviewConversionTest, AResizedTextWatermarkIsShownAtTheSizeItIsWritten)
{
    // The text page in a program folder of its own: its button pictures, and "temp" for what
    // Apply writes.
    namespace fs = std::filesystem;
    const char* built = std::getenv("QVC_PROGRAM_DIR");
    ASSERT_NE(built, nullptr);
    fs::create_directories(dir_.file("program/images"));
    for (const char* image : {"button_font.png", "button_color.png"})
        fs::copy_file(fs::path(built) / "images" / image, dir_.file(std::string("program/images/") + image));
    SetAppPathOverride(dir_.file("program"));
    settings_.text_watermark.enabled = true;
    settings_.text_watermark.x = 10;
    settings_.text_watermark.y = 20;
    QWidget dialog;
    CTextWatermarkPropertyPage page(&settings_, &dialog);
    page.SetFilter(text_);
    page.InitDialog();
    qobject_cast<QPlainTextEdit*>(FindControlById(&page, CTextWatermarkPropertyPage::IDC_TEXT))
        ->setPlainText(QStringLiteral("Quorvan"));
    const QSize rendered = page.watermarkRect().size();
    ASSERT_FALSE(rendered.isEmpty());
    // Stretched by its right edge, then its bottom-right corner.
    page.DragRight(70);
    page.DragBottomRight(10, 40);
    ASSERT_EQ(page.watermarkRect().size(), rendered + QSize(80, 40));
    ASSERT_TRUE(page.SaveToSettings());
    ASSERT_FALSE(settings_.text_watermark.image_path.empty());
    ExpectTheEncodersFrame();
}

TEST_F(PreviewConversionTest, SlidersMovedByKeyShowWhatTheConversionWrites)
{
    // The real effect page, its sliders moved by keys and the wheel only: what it gives the
    // filter is what it stores.
    QWidget dialog;
    CEffectPropertyPage page(&settings_, &dialog);
    page.SetFilter(effect_);
    page.InitDialog();
    const auto press = [&page](int id, int key, int times) {
        QWidget* slider = FindControlById(&page, id);
        ASSERT_NE(slider, nullptr) << id;
        for (int i = 0; i < times; ++i) {
            QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
            QCoreApplication::sendEvent(slider, &down);
        }
    };
    const auto position = [&page](int id) {
        return qobject_cast<QAbstractSlider*>(FindControlById(&page, id))->value();
    };
    const int contrast = position(CEffectPropertyPage::IDC_CONTRAST);
    press(CEffectPropertyPage::IDC_BRIGHTNESS, Qt::Key_PageDown, 1);
    press(CEffectPropertyPage::IDC_BRIGHTNESS, Qt::Key_Right, 4);
    press(CEffectPropertyPage::IDC_CONTRAST, Qt::Key_Left, 5);
    press(CEffectPropertyPage::IDC_SATURATION, Qt::Key_Home, 1);
    ASSERT_EQ(position(CEffectPropertyPage::IDC_CONTRAST), contrast - 5);
    ASSERT_TRUE(page.SaveToSettings());
    EXPECT_FLOAT_EQ(settings_.brightness,
                    SliderToStored(EffectValue::Brightness, position(CEffectPropertyPage::IDC_BRIGHTNESS)));
    EXPECT_FLOAT_EQ(settings_.contrast, SliderToStored(EffectValue::Contrast, contrast - 5));
    EXPECT_FLOAT_EQ(settings_.saturation, SliderToStored(EffectValue::Saturation, -100));
    ExpectTheEncodersFrame();
}

// Sources stored in full range (MJPEG as cameras write it, H.264 marked full range as phones write it,
// grey): the output view shows the colour the conversion writes for the same pictures stored in the
// video range, with the edits flattening the picture, lifting it and pushing it to white.
struct FullRangeCase {
    const char* name;
    const char* file;
    const char* encode;
    float brightness, contrast;
};

class PreviewFullRangeTest : public PreviewConversionTest, public ::testing::WithParamInterface<FullRangeCase> {};

TEST_P(PreviewFullRangeTest, OutputViewShowsTheColourTheConversionWrites)
{
    const FullRangeCase& c = GetParam();
    settings_.brightness = c.brightness;
    settings_.contrast = c.contrast;
    effect_->Enable(true);
    effect_->SetBrightness(c.brightness);
    effect_->SetContrast(c.contrast);
    const std::string options = std::string("-f lavfi -i testsrc=size=320x240:rate=25:duration=2 ") + c.encode;
    const std::string clip = Clip(c.file, options.c_str());
    // The same pictures stored in the video range, as yuv420p.
    const std::string stored = clip + ".yuv420p.mkv";
    ASSERT_TRUE(RunFfmpeg("-i " + ShellQuote(clip) + " -pix_fmt yuv420p -c:v ffv1 " + ShellQuote(stored)));
    std::printf("%s, brightness %g, contrast %g: ", c.file, c.brightness, c.contrast);
    ExpectTheEncodersFrame(clip, c.contrast != 0 && c.brightness < 255, stored);
}

constexpr const char* kMjpeg = "-pix_fmt yuvj420p -c:v mjpeg -q:v 2";
constexpr const char* kH264FullRange = "-pix_fmt yuv420p -color_range pc -c:v libx264 -qp 10";
constexpr const char* kGrey = "-pix_fmt gray -c:v ffv1";

INSTANTIATE_TEST_SUITE_P(Sources, PreviewFullRangeTest,
                         ::testing::Values(FullRangeCase{"MjpegBrighter", "mjpeg.avi", kMjpeg, 60, 1},
                                           FullRangeCase{"MjpegFlat", "mjpeg.avi", kMjpeg, 0, 0},
                                           FullRangeCase{"MjpegWhite", "mjpeg.avi", kMjpeg, 255, 1},
                                           FullRangeCase{"H264Brighter", "h264.mp4", kH264FullRange, 60, 1},
                                           FullRangeCase{"H264Flat", "h264.mp4", kH264FullRange, 0, 0},
                                           FullRangeCase{"H264White", "h264.mp4", kH264FullRange, 255, 1},
                                           FullRangeCase{"GreyBrighter", "grey.mkv", kGrey, 60, 1},
                                           FullRangeCase{"GreyFlat", "grey.mkv", kGrey, 0, 0},
                                           FullRangeCase{"GreyWhite", "grey.mkv", kGrey, 255, 1}),
                         [](const ::testing::TestParamInfo<FullRangeCase>& param) { return param.param.name; });

}  // namespace
