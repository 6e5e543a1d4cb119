// The edit dialog end to end: a generated clip edited through the pages with the real preview
// player (crop, trim, a text and an image watermark, brightness), OK, then converted by the
// media-file task through the encoder program; the output's frame matches the preview's.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QCheckBox>
#include <QCoreApplication>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "controls/control_id.h"
#include "controls/control_messages.h"
#include "edit/edit_dialog.h"
#include "edit/geometry/preview_mapping.h"
#include "edit/pages/crop_page.h"
#include "edit/pages/effect_page.h"
#include "edit/pages/image_watermark_page.h"
#include "edit/pages/text_watermark_page.h"
#include "edit/pages/trim_page.h"
#include "edit/preview/preview_player.h"
#include "edit/preview/static_preview.h"
#include "engine/edit_settings.h"
#include "tests/app/qt_printers.h"
#include "tests/encoder/media_tools.h"
#include "tests/engine/shipped_run_fixture.h"
#include "tests/engine/task_callback_recorder.h"
#include "tests/support/event_wait.h"
#include "tests/support/media_fixtures.h"
#include "tests/support/skin_failure_recorder.h"
#include "tests/support/ui_recorders.h"

namespace fs = std::filesystem;

namespace {

using namespace std::chrono_literals;

// Generous: the machine may be loaded by other builds.
constexpr int kWaitMs = 60000;
constexpr auto kRunLimit = std::chrono::milliseconds(300s);

// Four seconds of a moving test picture with a tone, 320x240 at 25 frames per second.
constexpr const char* kMovingClip =
    "-f lavfi -i testsrc=size=320x240:rate=25:duration=4 -f lavfi -i sine=frequency=440:sample_rate=44100:duration=4 "
    "-c:v mpeg4 -q:v 1 -c:a mp2 -b:a 128k";

// Mean absolute difference per channel between a picture and rgb24 bytes of the same size.
double MeanDifference(const QImage& picture, const std::vector<uint8_t>& rgb)
{
    const int width = picture.width();
    const int height = picture.height();
    if (rgb.size() != static_cast<size_t>(width) * height * 3)
        return 255;
    double sum = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const QRgb p = picture.pixel(x, y);
            const uint8_t* e = rgb.data() + (static_cast<size_t>(y) * width + x) * 3;
            sum += std::abs(qRed(p) - e[0]) + std::abs(qGreen(p) - e[1]) + std::abs(qBlue(p) - e[2]);
        }
    }
    return sum / static_cast<double>(rgb.size());
}

// Mean absolute difference per channel between two rgb24 pictures of the same size.
double MeanDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    if (a.size() != b.size() || a.empty())
        return 255;
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i)
        sum += std::abs(a[i] - b[i]);
    return sum / static_cast<double>(a.size());
}

// A frame of the source cut to the area, as rgb24 bytes.
std::vector<uint8_t> CroppedFrame(const std::string& path, int index, const QRect& area)
{
    int width = 0, height = 0;
    const std::vector<uint8_t> frame = DecodeFrame(path, index, true, width, height);
    std::vector<uint8_t> cut;
    if (width < area.right() + 1 || height < area.bottom() + 1)
        return cut;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto row = frame.begin() + (static_cast<ptrdiff_t>(y) * width + area.left()) * 3;
        cut.insert(cut.end(), row, row + static_cast<ptrdiff_t>(area.width()) * 3);
    }
    return cut;
}

class EditDialogConversionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        run_.SetUp();
        // The dialog's skin beside the encoder program, and the pages' picture folder.
        fs::create_directory_symlink(BuiltProgramDir() + "/images", run_.program().file("images"));
        fs::create_directory(run_.program().file("temp"));
        catalogue_ = LoadShippedCatalogue();
        ASSERT_NE(catalogue_, nullptr);
    }
    void TearDown() override { run_.TearDown(); }

    template <typename T = QWidget>
    T* PageControl(CEditDlg& dialog, int tab, int id) const
    {
        return qobject_cast<T*>(FindControlById(dialog.page(tab), id));
    }
    void Type(CEditDlg& dialog, int tab, int id, const char* text)
    {
        PageControl<QLineEdit>(dialog, tab, id)->setText(QString::fromUtf8(text));
    }

    ShippedRunFolders run_;
    std::unique_ptr<FormatCatalogue> catalogue_;
    TempDir clips_;
    SkinFailureRecorder failures_;
    MessageBoxRecorder messages_;
    FileDialogRecorder files_;
};

TEST_F(EditDialogConversionTest, TheConvertedFrameMatchesThePreviewedFrame)
{
    const std::string clip = MakeMediaFixture(clips_, "moving.avi", kMovingClip);
    ASSERT_FALSE(clip.empty());
    QImage logo(48, 32, QImage::Format_RGB32);
    logo.fill(QColor(20, 220, 60));
    QPainter(&logo).fillRect(0, 0, 24, 16, QColor(250, 240, 10));
    const std::string logoPath = clips_.file("logo.png");
    ASSERT_TRUE(logo.save(QString::fromStdString(logoPath), "PNG"));

    CallbackRecorder recorder;
    std::unique_ptr<IVideoTask> task = run_.Prepare(*catalogue_, clip, "AVI", &recorder);
    ASSERT_EQ(task->GetEditSettings()->owner, task.get());
    // The output keeps the cropped size, at a rate that keeps the picture close to the source.
    task->GetProfile().vresolution.clear();
    task->GetProfile().vbitrate = "8000000";

    CPreviewPlayer* player = nullptr;
    CEditDlg dialog(task->GetEditSettings(), task->GetSourcePath(), task->GetScriptPath(), nullptr, [&player] {
        auto made = std::make_unique<CPreviewPlayer>("null");
        player = made.get();
        return made;
    });
    dialog.show();
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(ServeEventsUntil([&] { return !dialog.outputView()->frame().isNull(); }, kWaitMs))
        << player->LastError();

    // Crop to the middle, keep seconds 1 to 3, a text and a picture over the cropped frame, brighter.
    Type(dialog, CEditDlg::kCropTab, CCropProgertyPage::IDC_LEFT, "32");
    Type(dialog, CEditDlg::kCropTab, CCropProgertyPage::IDC_TOP, "24");
    Type(dialog, CEditDlg::kCropTab, CCropProgertyPage::IDC_WIDTH, "256");
    Type(dialog, CEditDlg::kCropTab, CCropProgertyPage::IDC_HEIGHT, "192");
    Type(dialog, CEditDlg::kTrimTab, CTrimPropertyPage::IDC_START, "0:0:1");
    Type(dialog, CEditDlg::kTrimTab, CTrimPropertyPage::IDC_END, "0:0:3");
    PageControl<QCheckBox>(dialog, CEditDlg::kTextTab, CTextWatermarkPropertyPage::IDC_ENABLE)->click();
    PageControl<QPlainTextEdit>(dialog, CEditDlg::kTextTab, CTextWatermarkPropertyPage::IDC_TEXT)
        ->setPlainText(QStringLiteral("Quorvan"));
    PageControl<QCheckBox>(dialog, CEditDlg::kImageTab, CImageWatermarkPropertyPage::IDC_ENABLE)->click();
    files_.openAnswers.push_back({QString::fromStdString(logoPath)});
    PageControl<QAbstractButton>(dialog, CEditDlg::kImageTab, CImageWatermarkPropertyPage::IDC_BROWSE)->click();
    Type(dialog, CEditDlg::kImageTab, CImageWatermarkPropertyPage::IDC_LEFT, "150");
    Type(dialog, CEditDlg::kImageTab, CImageWatermarkPropertyPage::IDC_TOP, "120");
    QWidget* effect = dialog.page(CEditDlg::kEffectTab);
    qobject_cast<QAbstractSlider*>(FindControlById(effect, CEffectPropertyPage::IDC_BRIGHTNESS))->setValue(40);
    SendControlEvent(effect, WM_XSLIDER_POSCHANGED, CEffectPropertyPage::IDC_BRIGHTNESS, 40);

    // Two seconds in, paused, with every edit shown.
    dialog.OnBnClickedPause();
    ASSERT_EQ(player->PT_PlayState(), PLAYSTATE_PAUSED);
    const int64_t shownBefore = player->FramesShown();
    player->PT_SetPosEx(2'000'000);
    ASSERT_TRUE(ServeEventsUntil(
        [&] { return !player->Seeking() && !player->EditsPending() && player->FramesShown() > shownBefore; }, kWaitMs))
        << player->LastError();
    ServeEventsFor(300);
    ASSERT_TRUE(player->LastError().empty()) << player->LastError();
    const QRect cropArea(32, 24, 256, 192);
    const auto fitted = FitDisplayRect(QRect(0, 0, 339, 219), cropArea, QSize(320, 240));
    ASSERT_TRUE(fitted);
    const QImage preview = dialog.outputView()->frame().copy(*fitted).convertToFormat(QImage::Format_RGB32);

    qobject_cast<QAbstractButton*>(FindControlById(&dialog, CEditDlg::IDC_OK))->click();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(messages_.requests.empty()) << messages_.texts().join(" | ").toStdString();
    const EditSettings& edits = *task->GetEditSettings();
    EXPECT_EQ(edits.crop_left, 32);
    EXPECT_EQ(edits.crop_bottom, 24);
    EXPECT_EQ(edits.trim_start, 1000);
    EXPECT_EQ(edits.trim_end, 3000);
    EXPECT_TRUE(edits.text_watermark.enabled);
    EXPECT_TRUE(edits.image_watermark.enabled);
    EXPECT_GT(edits.brightness, 0);

    ASSERT_TRUE(task->Start()) << run_.Log();
    ASSERT_TRUE(recorder.WaitFinished(kRunLimit));
    ASSERT_EQ(recorder.events().back().value, 1.0f) << run_.Log();

    // Source second 2 is the output's frame 25; frames apart differ far more than the same one.
    const std::string out = task->GetOutputPath();
    int width = 0, height = 0;
    const std::vector<uint8_t> same = DecodeFrame(out, 25, true, width, height);
    ASSERT_EQ(width, 256);
    ASSERT_EQ(height, 192);
    const QImage scaled = preview.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const double sameDifference = MeanDifference(scaled, same);
    const double otherDifference = MeanDifference(scaled, DecodeFrame(out, 40, true, width, height));
    // Without the edits the picture is far off: they show in both.
    const double uneditedDifference = MeanDifference(scaled, CroppedFrame(clip, 50, cropArea));
    EXPECT_LT(sameDifference, 8.0);
    EXPECT_GT(otherDifference, 2 * sameDifference);
    EXPECT_GT(uneditedDifference, 5 * sameDifference);
}

// A crop of another shape than the source's, typed into the crop page, and the conversion of it: with the size
// left "original" the output is the crop's size and shape, and the output view shows it fitted as it is; with a
// size the user set, the crop stands in it between black bars, and the output view, which stands for the whole
// frame, shows the same bars. Sources with PAL and NTSC pixels, a phone's clip stood up by its display matrix and
// a 10-bit one brightened (the output and the view against the 8-bit formula on the 8-bit source).
TEST_F(EditDialogConversionTest, TheOutputViewShowsTheShapeAndColourTheConversionWrites)
{
    struct Row {
        const char* name;
        const char* options;  // ffmpeg options that make the source, before its name
        QRect crop;           // typed into the crop page, upright
        const char* size;     // the user's size; empty: "original"
        int brightness;       // the effect page's slider; 0: untouched
        int width, height;    // of the output
        int frame;            // the output's frame shown 1.02 s in
    };
    const Row rows[] = {
        {"pal.avi", "-f lavfi -i testsrc=size=720x576:rate=25:duration=2 -vf setsar=16/15 -c:v mpeg4 -q:v 1",
         QRect(0, 0, 360, 576), "", 0, 360, 576, 25},
        {"ntsc.avi", "-f lavfi -i testsrc=size=720x480:rate=30000/1001:duration=2 -vf setsar=8/9 -c:v mpeg4 -q:v 1",
         QRect(0, 0, 360, 480), "640x480", 0, 640, 480, 30},
        {"phone.mp4",
         "-f lavfi -i testsrc=size=320x240:rate=25:duration=2 -c:v libx264 -preset ultrafast -qp 5 "
         "-metadata:s:v:0 rotate=90",
         QRect(0, 80, 240, 160), "", 0, 240, 160, 25},
        {"deep.mkv", "-f lavfi -i testsrc=size=320x240:rate=25:duration=2 -pix_fmt yuv420p10le -c:v ffv1",
         QRect(32, 24, 256, 192), "", 40, 256, 192, 25},
        {"deep422.mkv", "-f lavfi -i testsrc=size=320x240:rate=25:duration=2 -pix_fmt yuv422p12le -c:v ffv1",
         QRect(0, 0, 160, 240), "", 40, 160, 240, 25},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string clip = MakeMediaFixture(clips_, row.name, row.options);
        ASSERT_FALSE(clip.empty());
        CallbackRecorder recorder;
        std::unique_ptr<IVideoTask> task = run_.Prepare(*catalogue_, clip, "AVI", &recorder);
        if (*row.size)
            task->GetProfile().vresolution = row.size;
        // A rate that keeps the picture close to the source.
        task->GetProfile().vbitrate = "20000000";
        const EditSettings& edits = *task->GetEditSettings();
        const QSize frameSize(edits.source_width, edits.source_height);

        CPreviewPlayer* player = nullptr;
        CEditDlg dialog(task->GetEditSettings(), task->GetSourcePath(), task->GetScriptPath(), nullptr, [&player] {
            auto made = std::make_unique<CPreviewPlayer>("null");
            player = made.get();
            return made;
        });
        dialog.show();
        ASSERT_NE(player, nullptr);
        ASSERT_TRUE(ServeEventsUntil([&] { return !dialog.outputView()->frame().isNull(); }, kWaitMs))
            << player->LastError();
        Type(dialog, CEditDlg::kCropTab, CCropProgertyPage::IDC_LEFT, std::to_string(row.crop.x()).c_str());
        Type(dialog, CEditDlg::kCropTab, CCropProgertyPage::IDC_TOP, std::to_string(row.crop.y()).c_str());
        Type(dialog, CEditDlg::kCropTab, CCropProgertyPage::IDC_WIDTH, std::to_string(row.crop.width()).c_str());
        Type(dialog, CEditDlg::kCropTab, CCropProgertyPage::IDC_HEIGHT, std::to_string(row.crop.height()).c_str());
        if (row.brightness != 0) {
            QWidget* effect = dialog.page(CEditDlg::kEffectTab);
            qobject_cast<QAbstractSlider*>(FindControlById(effect, CEffectPropertyPage::IDC_BRIGHTNESS))
                ->setValue(row.brightness);
            SendControlEvent(effect, WM_XSLIDER_POSCHANGED, CEffectPropertyPage::IDC_BRIGHTNESS, row.brightness);
        }
        dialog.OnBnClickedPause();
        ASSERT_EQ(player->PT_PlayState(), PLAYSTATE_PAUSED);
        const int64_t shownBefore = player->FramesShown();
        player->PT_SetPosEx(1'020'000);
        ASSERT_TRUE(ServeEventsUntil(
            [&] { return !player->Seeking() && !player->EditsPending() && player->FramesShown() > shownBefore; },
            kWaitMs))
            << player->LastError();
        ServeEventsFor(300);
        ASSERT_TRUE(player->LastError().empty()) << player->LastError();
        // The view stands for the output frame: the fitted crop where the output takes the crop's shape, the
        // whole view (the frame stretched over it) where the output keeps the size set.
        const QRect pane(0, 0, 339, 219);
        const auto fitted = FitDisplayRect(pane, row.crop, frameSize);
        ASSERT_TRUE(fitted);
        const QImage preview =
            dialog.outputView()->frame().copy(*row.size ? pane : *fitted).convertToFormat(QImage::Format_RGB32);

        qobject_cast<QAbstractButton*>(FindControlById(&dialog, CEditDlg::IDC_OK))->click();
        ASSERT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_TRUE(messages_.requests.empty()) << messages_.texts().join(" | ").toStdString();
        ASSERT_TRUE(task->Start()) << run_.Log();
        ASSERT_TRUE(recorder.WaitFinished(kRunLimit));
        ASSERT_EQ(recorder.events().back().value, 1.0f) << run_.Log();

        const std::string out = task->GetOutputPath();
        int width = 0, height = 0;
        const std::vector<uint8_t> same = DecodeFrame(out, row.frame, true, width, height);
        EXPECT_EQ(width, row.width);
        EXPECT_EQ(height, row.height);
        if (width != row.width || height != row.height)
            continue;
        const QImage scaled = preview.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const double sameDifference = MeanDifference(scaled, same);
        const double otherDifference = MeanDifference(scaled, DecodeFrame(out, row.frame + 12, true, width, height));
        std::printf("%s: output %dx%d, view against it %.2f (another frame %.2f)\n", row.name, width, height,
                    sameDifference, otherDifference);
        EXPECT_LT(sameDifference, 8.0);
        EXPECT_GT(otherDifference, 2 * sameDifference);
        if (row.brightness == 0)
            continue;
        // (Rows with a colour edit leave the size "original".) The 8-bit formula on the same picture in 8 bits: what
        // the 10- and 12-bit sources must give.
        const std::string reference = clips_.file(std::string("reference_") + row.name + ".avi");
        const std::string lift = std::to_string(edits.brightness + 16);
        ASSERT_TRUE(RunFfmpeg("-i " + ShellQuote(clip) +
                              " -vf 'format=yuv420p,crop=" + std::to_string(row.crop.width()) + ":" +
                              std::to_string(row.crop.height()) + ":" + std::to_string(row.crop.x()) + ":" +
                              std::to_string(row.crop.y()) + ",lutyuv=y=clip(floor(val-16+" + lift +
                              "+0.5)\\,16\\,235)' -c:v rawvideo " + ShellQuote(reference)));
        int refWidth = 0, refHeight = 0;
        const std::vector<uint8_t> formula = DecodeFrame(reference, row.frame, true, refWidth, refHeight);
        const QImage picture = scaled.copy((width - refWidth) / 2, (height - refHeight) / 2, refWidth, refHeight);
        std::vector<uint8_t> written;
        for (int y = 0; y < refHeight; ++y) {
            const auto line = same.begin() +
                              (static_cast<ptrdiff_t>(y + (height - refHeight) / 2) * width + (width - refWidth) / 2) *
                                  3;
            written.insert(written.end(), line, line + static_cast<ptrdiff_t>(refWidth) * 3);
        }
        const double viewToFormula = MeanDifference(picture, formula);
        const double outputToFormula = MeanDifference(written, formula);
        std::printf("%s: brightness %.0f, view against the 8-bit formula %.2f, output %.2f\n", row.name,
                    edits.brightness, viewToFormula, outputToFormula);
        EXPECT_LT(viewToFormula, 8.0);
        EXPECT_LT(outputToFormula, 4.0);
    }
}

// The columns and rows of a picture where a sixteenth or more of the pixels are lighter than the level: where the
// picture stands between black bars (and, in a pane, its background). Empty when none is.
QRect PictureExtent(const QImage& picture, int level)
{
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    std::vector<int> columns(grey.width()), rows(grey.height());
    for (int y = 0; y < grey.height(); ++y)
        for (int x = 0; x < grey.width(); ++x)
            if (grey.constScanLine(y)[x] > level) {
                ++columns[x];
                ++rows[y];
            }
    const auto span = [](const std::vector<int>& lit, int length) {
        int first = -1, last = -1;
        for (int i = 0; i < static_cast<int>(lit.size()); ++i)
            if (lit[i] * 16 >= length) {
                first = first < 0 ? i : first;
                last = i;
            }
        return std::make_pair(first, last);
    };
    const auto [left, right] = span(columns, grey.height());
    const auto [top, bottom] = span(rows, grey.width());
    return left < 0 || top < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// Into a set frame the output view stands for that frame: the crop is where the conversion puts it, between the
// bars it writes. Square pixels, PAL 16:9 ones and a phone's clip stood up by its display matrix, each cropped to a
// narrow strip and converted to a 4:3 PAL disc; and the square strip into a format whose size is the source's own.
TEST_F(EditDialogConversionTest, TheOutputViewPlacesTheCropInTheSetFrameAsTheConversionDoes)
{
    // Pictures lifted clear of the bars' black and the pane's grey.
    const std::string lift = "lutyuv=y=100+val*0.55";
    struct Row {
        const char* name;
        std::string options;  // ffmpeg options that make the source, before its name
        bool stoodUp;         // stored lying down, stood up by the display matrix
        QRect crop;           // typed into the crop page, upright
        const char* format;
        QSize output;  // the format's frame
    };
    const Row rows[] = {
        {"square.mp4",
         "-f lavfi -i testsrc2=size=1280x720:rate=25:duration=2 -vf '" + lift +
             "' -c:v libx264 -preset ultrafast -qp 10",
         false, QRect(500, 0, 280, 720), "DVD PAL 4:3", QSize(720, 576)},
        {"pal_wide.avi",
         "-f lavfi -i testsrc2=size=720x576:rate=25:duration=2 -vf '" + lift + ",setsar=64/45' -c:v mpeg4 -q:v 2",
         false, QRect(300, 0, 120, 576), "DVD PAL 4:3", QSize(720, 576)},
        {"phone.mp4",
         "-f lavfi -i testsrc2=size=1920x1080:rate=25:duration=2 -vf '" + lift +
             "' -c:v libx264 -preset ultrafast -qp 10",
         true, QRect(400, 0, 280, 1920), "DVD PAL 4:3", QSize(720, 576)},
        // The source made above.
        {"square.mp4", "", false, QRect(500, 0, 280, 720), "MKV 720p", QSize(1280, 720)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.name) + " to " + row.format);
        std::string clip = row.options.empty()
                               ? clips_.file(row.name)
                               : MakeMediaFixture(clips_, row.stoodUp ? std::string("lying_") + row.name : row.name,
                                                  row.options);
        ASSERT_FALSE(clip.empty());
        // The display matrix is kept only when the stream is copied.
        if (row.stoodUp)
            clip = MakeMediaFixture(clips_, row.name, "-i " + ShellQuote(clip) + " -c copy -metadata:s:v:0 rotate=90");
        ASSERT_FALSE(clip.empty());
        CallbackRecorder recorder;
        std::unique_ptr<IVideoTask> task = run_.Prepare(*catalogue_, clip, row.format, &recorder);

        CPreviewPlayer* player = nullptr;
        CEditDlg dialog(task->GetEditSettings(), task->GetSourcePath(), task->GetScriptPath(), nullptr, [&player] {
            auto made = std::make_unique<CPreviewPlayer>("null");
            player = made.get();
            return made;
        });
        dialog.show();
        ASSERT_NE(player, nullptr);
        ASSERT_TRUE(ServeEventsUntil([&] { return !dialog.outputView()->frame().isNull(); }, kWaitMs))
            << player->LastError();
        Type(dialog, CEditDlg::kCropTab, CCropProgertyPage::IDC_LEFT, std::to_string(row.crop.x()).c_str());
        Type(dialog, CEditDlg::kCropTab, CCropProgertyPage::IDC_TOP, std::to_string(row.crop.y()).c_str());
        Type(dialog, CEditDlg::kCropTab, CCropProgertyPage::IDC_WIDTH, std::to_string(row.crop.width()).c_str());
        Type(dialog, CEditDlg::kCropTab, CCropProgertyPage::IDC_HEIGHT, std::to_string(row.crop.height()).c_str());
        dialog.OnBnClickedPause();
        ASSERT_EQ(player->PT_PlayState(), PLAYSTATE_PAUSED);
        const int64_t shownBefore = player->FramesShown();
        player->PT_SetPosEx(1'020'000);
        ASSERT_TRUE(ServeEventsUntil(
            [&] { return !player->Seeking() && !player->EditsPending() && player->FramesShown() > shownBefore; },
            kWaitMs))
            << player->LastError();
        ServeEventsFor(300);
        ASSERT_TRUE(player->LastError().empty()) << player->LastError();
        const QImage pane = dialog.outputView()->frame();
        ASSERT_EQ(pane.size(), QSize(339, 219));
        const QRect shown = PictureExtent(pane, 75);

        qobject_cast<QAbstractButton*>(FindControlById(&dialog, CEditDlg::IDC_OK))->click();
        ASSERT_EQ(dialog.result(), QDialog::Accepted);
        ASSERT_TRUE(task->Start()) << run_.Log();
        ASSERT_TRUE(recorder.WaitFinished(kRunLimit));
        ASSERT_EQ(recorder.events().back().value, 1.0f) << run_.Log();

        int width = 0, height = 0;
        const std::vector<uint8_t> rgb = DecodeFrame(task->GetOutputPath(), 25, true, width, height);
        ASSERT_EQ(QSize(width, height), row.output);
        const QImage written(rgb.data(), width, height, width * 3, QImage::Format_RGB888);
        // The converted frame stretched over the pane, as the view stretches the frame it stands for.
        const QRect file = PictureExtent(written, 75);
        const QRect scaled(QPoint(file.left() * pane.width() / width, file.top() * pane.height() / height),
                           QPoint((file.right() + 1) * pane.width() / width - 1,
                                  (file.bottom() + 1) * pane.height() / height - 1));
        std::printf(
            "%s to %s: picture %dx%d at %d,%d in the pane; the converted one %dx%d at %d,%d of %dx%d, %dx%d "
            "at %d,%d scaled to the pane\n",
            row.name, row.format, shown.width(), shown.height(), shown.x(), shown.y(), file.width(), file.height(),
            file.x(), file.y(), width, height, scaled.width(), scaled.height(), scaled.x(), scaled.y());
        EXPECT_NEAR(shown.left(), scaled.left(), 2);
        EXPECT_NEAR(shown.right(), scaled.right(), 2);
        EXPECT_NEAR(shown.top(), scaled.top(), 2);
        EXPECT_NEAR(shown.bottom(), scaled.bottom(), 2);
    }
}

TEST_F(EditDialogConversionTest, ClosingWhileThePreviewStartsIsSafe)
{
    const std::string clip = MakeMediaFixture(clips_, "moving.avi", kMovingClip);
    ASSERT_FALSE(clip.empty());
    CallbackRecorder recorder;
    std::unique_ptr<IVideoTask> task = run_.Prepare(*catalogue_, clip, "AVI", &recorder);
    // Closed at once, and closed after a Stop and a new start, both before the source has loaded;
    // the player's news arriving afterwards finds no dialog.
    for (const bool restart : {false, true}) {
        SCOPED_TRACE(restart);
        auto dialog = std::make_unique<CEditDlg>(task->GetEditSettings(), task->GetSourcePath(), task->GetScriptPath(),
                                                 nullptr, [] { return std::make_unique<CPreviewPlayer>("null"); });
        dialog->show();
        if (restart) {
            dialog->OnBnClickedStop();
            dialog->OnBnClickedPlay();
        }
        qobject_cast<QAbstractButton*>(FindControlById(dialog.get(), CEditDlg::IDC_X))->click();
        EXPECT_EQ(dialog->player()->PT_PlayState(), PLAYSTATE_STOPPED);
        dialog.reset();
        ServeEventsFor(500);
    }
    EXPECT_TRUE(messages_.requests.empty()) << messages_.texts().join(" | ").toStdString();
}

}  // namespace
