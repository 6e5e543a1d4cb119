// The image watermark page: loading, choosing a picture, the number fields, dragging and Apply
// with the BMP and mask it writes.

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <functional>

#include "controls/control_id.h"
#include "edit/pages/image_watermark_page.h"
#include "engine/script_edits.h"
#include "tests/edit/pages/watermark_page_fixture.h"
#include "tests/support/picture_fixtures.h"
#include "tests/support/recording_filter.h"
#include "tests/support/ui_recorders.h"

namespace {

using Page = CImageWatermarkPropertyPage;

// Compares every field of the image watermark settings, so tests can show that only Apply writes
// them.
bool Same(const ImageWatermarkSettings& a, const ImageWatermarkSettings& b)
{
    return a.enabled == b.enabled && a.image_path == b.image_path && a.mask_path == b.mask_path &&
           a.source_image == b.source_image && a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height &&
           a.opacity == b.opacity;
}

// Tests a CImageWatermarkPropertyPage over the fixture's settings and dialog, with a recording
// filter and two pictures written into the test folder.
class ImageWatermarkPageTest : public WatermarkPageTest {
protected:
    ImageWatermarkPageTest() : filter(FILTER_IMAGE_WATERMARK)
    {
        // 80 x 40 with alpha: opaque red on the left, transparent on the right.
        QImage logo(80, 40, QImage::Format_ARGB32);
        // The image starts fully transparent, and the loop paints only columns 0 to 39 opaque red.
        // A mask made from it is therefore white on the left half and black on the right.
        logo.fill(qRgba(0, 0, 0, 0));
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 40; ++x)
                logo.setPixel(x, y, qRgba(255, 0, 0, 255));
        }
        alphaPng = dir.file("logo.png");
        logo.save(Q(alphaPng), "PNG");
        // The photo is larger than the 600 x 420 crop area in both directions, so sizing a
        // watermark to it must clip.
        QImage photo(900, 700, QImage::Format_RGB32);
        photo.fill(qRgb(20, 140, 60));
        largeJpeg = dir.file("photo.jpeg");
        photo.save(Q(largeJpeg), "JPEG");
    }

    // With withFilter false the page has no filter; the filter's initialisation calls are cleared
    // either way.
    Page& Open(bool withFilter = true)
    {
        page = std::make_unique<Page>(&settings, &dialog);
        if (withFilter)
            page->SetFilter(&filter);
        page->InitDialog();
        filter.ClearCalls();
        return *page;
    }

    // Chooses the file through the "..." button; an empty path cancels.
    void Browse(const std::string& path)
    {
        FileDialogRecorder files;
        // The recorder answers the next open-file dialog with this list, and an empty list stands
        // for a cancelled dialog.
        files.openAnswers.push_back(path.empty() ? QStringList() : QStringList{Q(path)});
        Button()->click();
        // Exactly one dialog must appear, with the page's picture filters and a single selection.
        ASSERT_EQ(files.requests.size(), 1u);
        EXPECT_EQ(files.requests[0].filters, Page::PictureFilters());
        EXPECT_FALSE(files.requests[0].multiple);
    }

    QLineEdit* Edit(int id) const { return qobject_cast<QLineEdit*>(FindControlById(page.get(), id)); }
    QPushButton* Button() const { return qobject_cast<QPushButton*>(FindControlById(page.get(), Page::IDC_BROWSE)); }
    QCheckBox* Enable() const { return qobject_cast<QCheckBox*>(FindControlById(page.get(), Page::IDC_ENABLE)); }

    RecordingFilter filter;
    std::unique_ptr<Page> page;
    std::string alphaPng;
    std::string largeJpeg;
};

}  // namespace

TEST_F(ImageWatermarkPageTest, LoadsTheStoredValuesAndSetsUpTheFilter)
{
    // The aggregate fills enabled, image_path, mask_path, source_image, x, y, width, height and
    // opacity, in that order.
    settings.image_watermark = {true, "", "", alphaPng, 5, 6, 70, 30, 0.5f};
    page = std::make_unique<Page>(&settings, &dialog);
    page->SetFilter(&filter);
    page->InitDialog();
    EXPECT_TRUE(skins.failures.empty());
    // The filter is given source_image rather than the empty BMP path, then the rectangle, then
    // the crop area (10, 20, 600, 420).
    EXPECT_EQ(filter.calls, (std::vector<std::string>{"Enable(1)", "SetImage(" + alphaPng + ")", "SetRect(5,6,70,30)",
                                                      "SetCropArea(10,20,600,420)"}));
    EXPECT_EQ(Edit(Page::IDC_PATH)->text(), Q(alphaPng));
    EXPECT_TRUE(Edit(Page::IDC_PATH)->isReadOnly());
    EXPECT_EQ(Edit(Page::IDC_WIDTH)->text(), QStringLiteral("70"));
    // Opacity 0.5 shows as 5 tenths, in a field kept hidden.
    EXPECT_EQ(Edit(Page::IDC_OPACITY)->text(), QStringLiteral("5"));
    EXPECT_TRUE(Edit(Page::IDC_OPACITY)->isHidden());
    EXPECT_FALSE(page->IsModified());
    EXPECT_EQ(page->size(), QSize(724, 96));
}

TEST_F(ImageWatermarkPageTest, MissingButtonPictureIsReported)
{
    // The select-button picture is removed before Open, so exactly one LoadResources failure is
    // reported.
    std::filesystem::remove(dir.file("images/button_select.png"));
    Open();
    ASSERT_EQ(skins.failures.size(), 1u);
    EXPECT_EQ(skins.failures[0], SkinFailure::LoadResources);
}

TEST_F(ImageWatermarkPageTest, OpacityTenthsRoundTrip)
{
    // Each opacity from 0.0 to 1.0 in tenths must load as its tenth and save back to the same
    // float.
    for (int tenths = 0; tenths <= 10; ++tenths) {
        SCOPED_TRACE(tenths);
        settings.image_watermark.opacity = static_cast<float>(tenths) / 10.0f;
        Open();
        EXPECT_EQ(page->opacityTenths(), tenths);
        Enable()->click();  // modified, so that Apply stores
        Enable()->click();
        ASSERT_TRUE(page->SaveToSettings());
        EXPECT_EQ(settings.image_watermark.opacity, static_cast<float>(tenths) / 10.0f);
    }
    settings.image_watermark.opacity = 3.0f;  // out of range
    Open();
    // An opacity of 3.0 is limited to 10 tenths.
    EXPECT_EQ(page->opacityTenths(), 10);
}

// Choosing a picture keeps x 3 and y 4 and sizes the watermark to the picture, clipped to the 600
// x 420 crop area: 80 x 40 stays as it is, and 900 x 700 becomes 600 x 420. A picture that cannot
// be read or decoded gives 0 x 0, but its path is still taken and sent to the filter.
TEST_F(ImageWatermarkPageTest, BrowseSizesToThePictureWithinTheCropArea)
{
    settings.image_watermark.enabled = true;
    settings.image_watermark.x = 3;
    settings.image_watermark.y = 4;
    Open();
    const ImageWatermarkSettings before = settings.image_watermark;

    struct Case {
        const char* name;
        std::string path;
        QSize size;
    };
    const Case cases[] = {
        {"smaller than the crop area", alphaPng, QSize(80, 40)},
        {"larger than the crop area", largeJpeg, QSize(600, 420)},
        {"unreadable", dir.write("broken.png", "no picture"), QSize(0, 0)},
        {"too large to decode", MakeBlackGreyPng(dir, "huge.png", 20000, 20000), QSize(0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        filter.ClearCalls();
        Browse(c.path);
        EXPECT_EQ(page->sourcePath(), c.path);
        EXPECT_EQ(Edit(Page::IDC_PATH)->text(), Q(c.path));
        EXPECT_EQ(page->watermarkRect(), QRect(QPoint(3, 4), c.size));
        EXPECT_EQ(Edit(Page::IDC_WIDTH)->text(), QString::number(c.size.width()));
        EXPECT_EQ(Edit(Page::IDC_HEIGHT)->text(), QString::number(c.size.height()));
        const std::string rect = "SetRect(3,4," + std::to_string(c.size.width()) + "," +
                                 std::to_string(c.size.height()) + ")";
        EXPECT_EQ(filter.calls, (std::vector<std::string>{"Enable(1)", "SetImage(" + c.path + ")", rect,
                                                          "SetCropArea(10,20,600,420)"}));
        EXPECT_TRUE(page->IsModified());
    }
    // Cancelled: nothing changes.
    filter.ClearCalls();
    Browse("");
    // Cancelling sends no filter call.
    EXPECT_TRUE(filter.calls.empty());
    EXPECT_TRUE(Same(settings.image_watermark, before)) << "the edits change only on Apply";
}

// Left and top stop one short of the crop area's size (600 - 1 = 599 and 420 - 1 = 419), and
// negative values stop at 0; width and height are kept as typed. The object rectangle is in frame
// coordinates, at (10 + 0, 20 + 12), with its height clipped to 420 - 12 = 408.
TEST_F(ImageWatermarkPageTest, FieldsKeepLeftAndTopInsideButNotTheSize)
{
    settings.image_watermark.enabled = true;
    settings.image_watermark.source_image = alphaPng;
    Open();
    struct Case {
        int id;
        const char* typed;
        QRect rect;
    };
    const Case cases[] = {
        {Page::IDC_LEFT, "600", QRect(599, 0, 0, 0)},     {Page::IDC_LEFT, "-3", QRect(0, 0, 0, 0)},
        {Page::IDC_TOP, "500", QRect(0, 419, 0, 0)},      {Page::IDC_TOP, "12", QRect(0, 12, 0, 0)},
        {Page::IDC_WIDTH, "5000", QRect(0, 12, 5000, 0)}, {Page::IDC_HEIGHT, "900", QRect(0, 12, 5000, 900)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        filter.ClearCalls();
        Edit(c.id)->setText(QString::fromUtf8(c.typed));
        EXPECT_EQ(page->watermarkRect(), c.rect);
        // Every edit sends SetRect and then SetCropArea, and the filter's last rectangle matches
        // the page's.
        ASSERT_EQ(CallNames(filter), (std::vector<std::string>{"SetRect", "SetCropArea"}));
        EXPECT_EQ(filter.rect, c.rect);
    }
    // Past the crop area, the zones are clipped to it.
    EXPECT_EQ(page->GetObjectRect(), QRect(10, 32, 600, 408));
}

// Enabling with no picture sends nothing to the filter and shows no zones, though every control is
// enabled. Once a picture is chosen, its zones start at the crop area's corner (10, 20). Switching
// off then sends only Enable(0), disables browsing and removes the zones.
TEST_F(ImageWatermarkPageTest, EnableSwitchesTheFilterOnlyWithAPicture)
{
    Open();
    Enable()->click();
    EXPECT_TRUE(filter.calls.empty()) << "no picture yet";
    for (int id : {Page::IDC_BROWSE, Page::IDC_PATH, Page::IDC_LEFT, Page::IDC_TOP, Page::IDC_WIDTH, Page::IDC_HEIGHT,
                   Page::IDC_OPACITY})
        EXPECT_TRUE(FindControlById(page.get(), id)->isEnabled()) << id;
    EXPECT_TRUE(page->GetObjectRect().isEmpty()) << "no zones without a picture";
    Browse(alphaPng);
    EXPECT_EQ(page->GetObjectRect(), QRect(10, 20, 80, 40));
    filter.ClearCalls();
    Enable()->click();
    EXPECT_EQ(filter.calls, (std::vector<std::string>{"Enable(0)"}));
    EXPECT_FALSE(Button()->isEnabled());
    EXPECT_TRUE(page->GetObjectRect().isEmpty());
}

TEST_F(ImageWatermarkPageTest, DragWritesTheFieldsWithOrWithoutAFilter)
{
    // Stored at (20, 10) with size 80 x 40 inside the crop area, which puts it at (30, 30) - (110,
    // 70) in the frame.
    settings.image_watermark = {true, "", "", alphaPng, 20, 10, 80, 40, 1.0f};
    for (const bool withFilter : {true, false}) {
        SCOPED_TRACE(withFilter ? "with a filter" : "without a filter");
        // The count restarts so that each pass expects exactly one modified message.
        dialog.modified = 0;
        Open(withFilter);
        const ImageWatermarkSettings before = settings.image_watermark;
        // Zoomed in, so that the corners have zones: 6 and 4 source pixels each way.
        const QRect display(0, 0, 60, 42);
        // The bottom-right corner of the object at (30, 30) - (110, 70) in the frame.
        page->OnPreviewButtonDown(display, QPoint(110, 70));
        ASSERT_EQ(page->dragZone(), DragZone::BottomRight);
        // Moving 10 right and 5 down from the corner grows the size to 90 x 45, with x and y kept.
        page->OnPreviewMouseMove(true, QPoint(120, 75), display);
        EXPECT_EQ(page->watermarkRect(), QRect(20, 10, 90, 45));
        EXPECT_EQ(Edit(Page::IDC_WIDTH)->text(), QStringLiteral("90"));
        EXPECT_EQ(Edit(Page::IDC_HEIGHT)->text(), QStringLiteral("45"));
        EXPECT_TRUE(page->IsModified());
        EXPECT_EQ(dialog.modified, 1);
        if (withFilter) {
            EXPECT_EQ(filter.calls, (std::vector<std::string>{"SetRect(20,10,90,45)", "SetCropArea(10,20,600,420)"}));
        }
        EXPECT_TRUE(Same(settings.image_watermark, before)) << "the edits change only on Apply";
        ASSERT_TRUE(page->SaveToSettings());
        EXPECT_EQ(settings.image_watermark.width, 90);
        EXPECT_EQ(settings.image_watermark.height, 45);
        // Puts the stored size back so that the second pass starts from the same 80 x 40.
        settings.image_watermark.width = 80;
        settings.image_watermark.height = 40;
    }
}

// Apply writes the picture scaled to the page's size as a BMP, and a mask made from its alpha.
// Width 40 halves the 80-pixel logo, so column 5 is red and white in the mask, while column 35
// comes from the transparent source column 70 and is black.
TEST_F(ImageWatermarkPageTest, ApplyWritesTheBmpAndMaskOfAnAlphaPicture)
{
    settings.image_watermark.enabled = true;
    Open();
    Browse(alphaPng);
    Edit(Page::IDC_WIDTH)->setText(QStringLiteral("40"));
    Edit(Page::IDC_LEFT)->setText(QStringLiteral("7"));
    ASSERT_TRUE(page->SaveToSettings());
    EXPECT_FALSE(page->IsModified());
    const ImageWatermarkSettings& m = settings.image_watermark;
    EXPECT_EQ(m.source_image, alphaPng);
    EXPECT_EQ(m.x, 7);
    EXPECT_EQ(m.width, 40);
    EXPECT_EQ(m.image_path, page->bmpPath());
    EXPECT_EQ(m.mask_path, page->maskPath());
    const QImage bmp(Q(m.image_path));
    const QImage mask(Q(m.mask_path));
    ASSERT_EQ(bmp.size(), QSize(40, 40));
    ASSERT_EQ(mask.size(), QSize(40, 40));
    EXPECT_EQ(bmp.pixel(5, 20), qRgb(255, 0, 0));
    EXPECT_EQ(mask.pixel(5, 20), qRgb(255, 255, 255));
    EXPECT_EQ(mask.pixel(35, 20), qRgb(0, 0, 0));
    // The overlay is placed in frame coordinates: x 10 + 7 = 17 and y 20 + 0 = 20.
    EXPECT_EQ(MakeImageWatermarkLines(ScriptEditsOf(settings)),
              "img = ImageSource(\"" + m.image_path + "\")\r\nimgMask = ImageSource(\"" + m.mask_path +
                  "\")\r\nOverlay(img,mask=imgMask, x=17, y=20, opacity=1.0)\r\n");
}

// Each Apply deletes the BMP and mask of the previous commit, and stores paths only for the files
// it actually wrote.
TEST_F(ImageWatermarkPageTest, ApplyRemovesThePreviousPicturesAndStoresOnlyWhatWasWritten)
{
    settings.image_watermark.enabled = true;
    // Pictures of an earlier commit, left by an earlier page.
    const std::string oldBmp = dir.write("temp/{OLD}.bmp", "old");
    const std::string oldMask = dir.write("temp/{OLDMASK}.bmp", "old");
    settings.image_watermark.image_path = oldBmp;
    settings.image_watermark.mask_path = oldMask;
    Open();

    Browse(alphaPng);
    ASSERT_TRUE(page->SaveToSettings());
    EXPECT_FALSE(Exists(oldBmp));
    EXPECT_FALSE(Exists(oldMask));
    ASSERT_TRUE(Exists(page->maskPath()));

    // A JPEG has no alpha: the mask of the PNG goes and none is stored.
    Browse(largeJpeg);
    ASSERT_TRUE(page->SaveToSettings());
    EXPECT_EQ(settings.image_watermark.image_path, page->bmpPath());
    EXPECT_EQ(settings.image_watermark.mask_path, "");
    EXPECT_FALSE(Exists(page->maskPath()));
    // The JPEG's BMP has the clipped 600 x 420 size.
    EXPECT_EQ(QImage(Q(page->bmpPath())).size(), QSize(600, 420));

    // A watermark that is on and loses its picture says so and stays modified for another try; a
    // size of 0 is no overlay by choice, and a watermark switched off loses nothing.
    const std::string huge = MakeBlackGreyPng(dir, "huge.png", 20000, 20000);
    struct Case {
        const char* name;
        std::function<void()> change;
        const char* message;  // null: none
        bool enabled;
    };
    const Case cases[] = {
        {"unreadable picture", [&] { Browse(dir.write("broken.jpg", "no picture")); }, kWatermarkUnreadableText, true},
        {"picture too large to decode",
         [&] {
             Browse(huge);
             Edit(Page::IDC_WIDTH)->setText(QStringLiteral("320"));
             Edit(Page::IDC_HEIGHT)->setText(QStringLiteral("240"));
         },
         kWatermarkUnreadableText, true},
        {"width 0", [&] { Edit(Page::IDC_WIDTH)->setText(QStringLiteral("0")); }, nullptr, true},
        {"negative height", [&] { Edit(Page::IDC_HEIGHT)->setText(QStringLiteral("-4")); }, nullptr, true},
        {"temp cannot be written",
         [&] {
             Edit(Page::IDC_LEFT)->setText(QStringLiteral("1"));
             BlockTempFolder();
         },
         kWatermarkUnwritableText, true},
        {"switched off, temp cannot be written",
         [&] {
             Enable()->click();
             BlockTempFolder();
         },
         nullptr, false},
    };
    // Each case starts from a saved, enabled watermark of the logo in an empty temp folder, so its
    // BMP exists before the change is made.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!Enable()->isChecked())
            Enable()->click();
        Browse(alphaPng);
        std::filesystem::remove_all(dir.file("temp"));
        std::filesystem::create_directory(dir.file("temp"));
        ASSERT_TRUE(page->SaveToSettings());
        ASSERT_TRUE(Exists(page->bmpPath()));
        MessageBoxRecorder messages;
        c.change();
        // Save returns true only when no message is due, and the page stays modified only after a
        // message.
        EXPECT_EQ(page->SaveToSettings(), c.message == nullptr);
        EXPECT_EQ(page->IsModified(), c.message != nullptr) << "Apply can be tried again";
        if (c.message) {
            ASSERT_EQ(messages.requests.size(), 1u);
            EXPECT_EQ(messages.requests[0].text, QString::fromUtf8(c.message));
            // The message box is parented to the page's window.
            EXPECT_EQ(messages.requests[0].parent, page->window());
            EXPECT_EQ(messages.requests[0].caption, QStringLiteral("Quorvan Video Converter Standard"));
        } else {
            EXPECT_TRUE(messages.requests.empty()) << messages.texts().join(" | ").toStdString();
        }
        // In every case the written files are gone and both paths are cleared, so the script gets
        // no overlay lines; only the case switched off by the user stays disabled.
        EXPECT_FALSE(Exists(page->bmpPath()));
        EXPECT_FALSE(Exists(page->maskPath()));
        EXPECT_EQ(settings.image_watermark.image_path, "");
        EXPECT_EQ(settings.image_watermark.mask_path, "");
        EXPECT_EQ(settings.image_watermark.enabled, c.enabled);
        EXPECT_EQ(MakeImageWatermarkLines(ScriptEditsOf(settings)), "") << "no overlay";
    }
}
