// The text watermark page: loading, typing, the font and colour dialogs, dragging and Apply with
// the three pictures it writes.

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "controls/control_id.h"
#include "edit/pages/text_watermark_page.h"
#include "edit/pages/watermark_text.h"
#include "engine/script_edits.h"
#include "tests/edit/pages/watermark_page_fixture.h"
#include "tests/support/recording_filter.h"
#include "tests/support/ui_recorders.h"

namespace {

using Page = CTextWatermarkPropertyPage;

// The tests pair this height with point sizes: -24 goes with 18 points, and 36 points is expected
// as -48, so the height is the point size times 4/3, negated.
WatermarkFont Sans(int height)
{
    WatermarkFont font;
    font.face = "DejaVu Sans";
    font.height = height;
    font.weight = 400;
    return font;
}

// Covers every font field the page can change, so that Same notices a change to any of them.
bool SameFont(const WatermarkFont& a, const WatermarkFont& b)
{
    return a.face == b.face && a.height == b.height && a.weight == b.weight && a.italic == b.italic &&
           a.underline == b.underline && a.strike_out == b.strike_out;
}

// Field-by-field equality over the text watermark, used to prove that the task's edits stay as
// they were until Apply.
bool Same(const TextWatermarkSettings& a, const TextWatermarkSettings& b)
{
    return a.enabled == b.enabled && a.text == b.text && a.font_face == b.font_face && a.font_size == b.font_size &&
           a.color.red == b.color.red && a.color.green == b.color.green && a.color.blue == b.color.blue && a.x == b.x &&
           a.y == b.y && a.width == b.width && a.height == b.height && SameFont(a.font, b.font) &&
           a.image_path == b.image_path && a.mask_path == b.mask_path;
}

class TextWatermarkPageTest : public WatermarkPageTest {
protected:
    TextWatermarkPageTest() : filter(FILTER_TEXT_WATERMARK)
    {
        // The stored width and height differ from what rendering "abc" measures, so the tests can
        // tell which size the page used.
        TextWatermarkSettings& t = settings.text_watermark;
        t.enabled = true;
        t.text = "abc";
        t.font_face = "DejaVu Sans";
        t.font_size = 18;
        t.font = Sans(-24);
        t.color = RgbColor{0, 0, 255};
        t.x = 40;
        t.y = 30;
        t.width = 70;  // as stored, not as measured
        t.height = 33;
    }

    // Makes the page (with the filter unless told otherwise) and runs its initialisation.
    Page& Open(bool withFilter = true)
    {
        page = std::make_unique<Page>(&settings, &dialog);
        if (withFilter)
            page->SetFilter(&filter);
        page->InitDialog();
        // Calls made during initialisation are cleared, so each test sees only what its own action
        // sends.
        filter.ClearCalls();
        return *page;
    }

    template <typename T>
    T* Control(int id) const
    {
        // qobject_cast yields null when the control with that id is not a T.
        return qobject_cast<T*>(FindControlById(page.get(), id));
    }
    QLineEdit* Edit(int id) const { return Control<QLineEdit>(id); }
    QPlainTextEdit* TextEdit() const { return Control<QPlainTextEdit>(Page::IDC_TEXT); }

    RecordingFilter filter;
    std::unique_ptr<Page> page;
};

}  // namespace

TEST_F(TextWatermarkPageTest, LoadsTheStoredValuesAndSetsUpTheFilter)
{
    page = std::make_unique<Page>(&settings, &dialog);
    page->SetFilter(&filter);
    page->InitDialog();
    EXPECT_TRUE(skins.failures.empty());
    // Initialisation pushes the whole stored state to the filter, in this order.
    EXPECT_EQ(CallNames(filter), (std::vector<std::string>{"Enable", "SetText", "SetFont", "SetColor", "SetRect",
                                                           "SetBitmap", "SetCropArea"}));
    EXPECT_TRUE(filter.enabled);
    EXPECT_EQ(filter.text, "abc");
    EXPECT_EQ(filter.rect, QRect(40, 30, 70, 33));
    EXPECT_EQ(filter.cropArea, QRect(10, 20, 600, 420));
    EXPECT_EQ(filter.bitmapSize, QSize(70, 33));
    // The picture is rendered at its own size; the stored size is what it is shown at.
    EXPECT_EQ(filter.bitmap.size(), MeasureWatermarkText(Sans(-24), QStringLiteral("abc")));
    EXPECT_EQ(TextEdit()->toPlainText(), QStringLiteral("abc"));
    EXPECT_EQ(Edit(Page::IDC_LEFT)->text(), QStringLiteral("40"));
    EXPECT_EQ(Edit(Page::IDC_TOP)->text(), QStringLiteral("30"));
    EXPECT_TRUE(Control<QCheckBox>(Page::IDC_ENABLE)->isChecked());
    EXPECT_FALSE(page->IsModified());
    // Loading must not count as a change: no modified message reaches the dialog.
    EXPECT_EQ(dialog.modified, 0);
    EXPECT_EQ(page->size(), QSize(724, 96));
}

TEST_F(TextWatermarkPageTest, MissingButtonPictureIsReported)
{
    // Removing one skin picture must produce exactly one resource-load failure when the page
    // opens.
    std::filesystem::remove(dir.file("images/button_color.png"));
    Open();
    ASSERT_EQ(skins.failures.size(), 1u);
    EXPECT_EQ(skins.failures[0], SkinFailure::LoadResources);
}

TEST_F(TextWatermarkPageTest, TypingRendersAtTheMeasuredSize)
{
    Open();
    const TextWatermarkSettings before = settings.text_watermark;
    // The cursor goes to the end so that Return splits after "abc" instead of replacing the text.
    TextEdit()->setFocus();
    TextEdit()->moveCursor(QTextCursor::End);
    QTest::keyClick(TextEdit(), Qt::Key_Return);
    QTest::keyClicks(TextEdit(), QStringLiteral("de"));
    EXPECT_EQ(TextEdit()->toPlainText(), QStringLiteral("abc\nde")) << "Enter makes a new line";

    const QSize measured = MeasureWatermarkText(Sans(-24), QStringLiteral("abc\nde"));
    EXPECT_EQ(page->watermarkRect(), QRect(QPoint(40, 30), measured));
    // The second line lifts the height above 40, past the stored 33, which shows that the rect
    // follows the measured text.
    EXPECT_GT(measured.height(), 40);
    EXPECT_EQ(filter.text, "abc\nde");
    EXPECT_EQ(filter.rect, QRect(QPoint(40, 30), measured));
    EXPECT_EQ(filter.bitmap.size(), measured);
    EXPECT_EQ(filter.bitmapSize, measured);
    EXPECT_EQ(CallNames(filter).back(), "SetBitmap");
    EXPECT_TRUE(page->IsModified());
    // Three modified messages: one for Return and one for each of the two letters.
    EXPECT_EQ(dialog.modified, 3);
    EXPECT_TRUE(Same(settings.text_watermark, before)) << "the edits change only on Apply";
}

TEST_F(TextWatermarkPageTest, LeftAndTopStayInsideTheCropArea)
{
    Open();
    struct Case {
        int id;
        const char* typed;
        const char* shown;
        QPoint place;
    };
    // Left is clamped to 0..599 and top to 0..419, one below the crop area's 600 x 420; each row
    // keeps the other coordinate left by the row before it.
    const Case cases[] = {
        {Page::IDC_LEFT, "600", "599", QPoint(599, 30)}, {Page::IDC_LEFT, "-5", "0", QPoint(0, 30)},
        {Page::IDC_LEFT, "12", "12", QPoint(12, 30)},    {Page::IDC_TOP, "420", "419", QPoint(12, 419)},
        {Page::IDC_TOP, "-1", "0", QPoint(12, 0)},       {Page::IDC_TOP, "7", "7", QPoint(12, 7)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Edit(c.id)->setText(QString::fromUtf8(c.typed));
        EXPECT_EQ(Edit(c.id)->text(), QString::fromUtf8(c.shown));
        EXPECT_EQ(page->watermarkRect().topLeft(), c.place);
        EXPECT_EQ(filter.rect.topLeft(), c.place);
    }
    // A field without a number yet keeps the place.
    Edit(Page::IDC_TOP)->setText(QStringLiteral("-"));
    // "-" is no number yet, so the place stays at (12, 7); the task still holds x 40 because
    // nothing was saved.
    EXPECT_EQ(page->watermarkRect().topLeft(), QPoint(12, 7));
    EXPECT_EQ(settings.text_watermark.x, 40);
}

TEST_F(TextWatermarkPageTest, FontDialogAlwaysTakesFaceSizeAndTheMeasuredSize)
{
    FontColorDialogRecorder dialogs;
    Open();
    // An empty answer makes the recorder cancel the font dialog.
    dialogs.fontAnswers.push_back(std::nullopt);
    Control<QPushButton>(Page::IDC_FONT)->click();
    EXPECT_FALSE(page->IsModified()) << "cancelled";
    ASSERT_EQ(dialogs.fontRequests.size(), 1u);
    // The dialog is seeded from font_face and font_size (18 points), not from the font height of
    // -24.
    EXPECT_EQ(dialogs.fontRequests[0].family(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(dialogs.fontRequests[0].pointSize(), 18);

    // The same face at another size.
    QFont bigger(QStringLiteral("DejaVu Sans"));
    bigger.setPointSize(36);
    bigger.setItalic(true);
    // Italic is set as well, to show that the page takes the style along with the size.
    dialogs.fontAnswers.push_back(bigger);
    Control<QPushButton>(Page::IDC_FONT)->click();
    const QSize measured = MeasureWatermarkText(page->font(), QStringLiteral("abc"));
    // Like 18 points with -24, 36 points is stored as height -48.
    EXPECT_EQ(page->font().height, -48);
    EXPECT_TRUE(page->font().italic);
    EXPECT_EQ(page->pointSize(), 36);
    EXPECT_EQ(page->watermarkRect(), QRect(QPoint(40, 30), measured));
    EXPECT_GT(measured.height(), 48);
    // Only the font, the rect and the bitmap are sent again; the text and the colour are
    // unchanged.
    EXPECT_EQ(CallNames(filter), (std::vector<std::string>{"SetFont", "SetRect", "SetBitmap"}));
    EXPECT_EQ(filter.bitmapSize, measured);
    EXPECT_EQ(filter.bitmap.size(), measured);
    // The centre pixel is expected to be ink; alpha is dropped, so only the RGB is compared.
    const QRgb ink = filter.bitmap.pixel(measured.width() / 2, measured.height() / 2);
    EXPECT_EQ(qRgb(qRed(ink), qGreen(ink), qBlue(ink)), qRgb(0, 0, 255)) << "the page keeps its colour";

    EXPECT_TRUE(page->SaveToSettings());
    EXPECT_EQ(settings.text_watermark.font_face, "DejaVu Sans");
    EXPECT_EQ(settings.text_watermark.font_size, 36);
    EXPECT_EQ(settings.text_watermark.font.height, -48);
    // Apply stores the measured size and writes a picture of exactly that size.
    EXPECT_EQ(settings.text_watermark.width, measured.width());
    EXPECT_EQ(settings.text_watermark.height, measured.height());
    EXPECT_EQ(QImage(Q(settings.text_watermark.image_path)).size(), measured);
}

TEST_F(TextWatermarkPageTest, ColourDialogRerendersAtTheSameSize)
{
    FontColorDialogRecorder dialogs;
    Open();
    dialogs.colorAnswers.push_back(QColor(10, 200, 30));
    Control<QPushButton>(Page::IDC_COLOR)->click();
    ASSERT_EQ(dialogs.colorRequests.size(), 1u);
    EXPECT_EQ(dialogs.colorRequests[0], QColor(0, 0, 255));
    // A colour change re-renders at the unchanged 70 x 33, so no SetRect is sent.
    EXPECT_EQ(CallNames(filter), (std::vector<std::string>{"SetColor", "SetBitmap"}));
    EXPECT_EQ(page->watermarkRect(), QRect(40, 30, 70, 33));
    const QRgb pixel = filter.bitmap.pixel(0, 0);
    // Alpha is dropped, so only the new colour's RGB is compared at (0, 0).
    EXPECT_EQ(qRgb(qRed(pixel), qGreen(pixel), qBlue(pixel)), qRgb(10, 200, 30));
    EXPECT_TRUE(page->IsModified());
    EXPECT_EQ(settings.text_watermark.color.green, 0) << "the edits change only on Apply";
}

TEST_F(TextWatermarkPageTest, EnableSwitchesControlsAndFilter)
{
    Open();
    Control<QCheckBox>(Page::IDC_ENABLE)->click();
    // Switching off sends only Enable(0); nothing is rendered or placed.
    EXPECT_EQ(filter.calls, (std::vector<std::string>{"Enable(0)"}));
    for (int id : {Page::IDC_TEXT, Page::IDC_FONT, Page::IDC_LEFT, Page::IDC_TOP, Page::IDC_COLOR})
        EXPECT_FALSE(FindControlById(page.get(), id)->isEnabled()) << id;
    EXPECT_TRUE(page->GetObjectRect().isEmpty()) << "no zones while off";
    EXPECT_TRUE(page->IsModified());
    // The task's flag stays on until SaveToSettings writes the checkbox state.
    EXPECT_TRUE(settings.text_watermark.enabled);
    page->SaveToSettings();
    EXPECT_FALSE(settings.text_watermark.enabled);
}

TEST_F(TextWatermarkPageTest, ObjectRectIsClippedToTheCropArea)
{
    Open();
    // The object rect is the place shifted by the crop origin: (40 + 10, 30 + 20) = (50, 50), at
    // the stored 70 x 33.
    EXPECT_EQ(page->GetObjectRect(), QRect(50, 50, 70, 33));
    Edit(Page::IDC_LEFT)->setText(QStringLiteral("560"));
    Edit(Page::IDC_TOP)->setText(QStringLiteral("400"));
    // At (560, 400) the frame position is (570, 420); the crop area ends at x 610 and y 440, so
    // the rect is cut to 40 x 20.
    EXPECT_EQ(page->GetObjectRect(), QRect(570, 420, 40, 20));
    TextEdit()->setPlainText(QString());
    EXPECT_TRUE(page->GetObjectRect().isEmpty()) << "no zones without text";
}

TEST_F(TextWatermarkPageTest, DragWritesTheFieldsAndTellsTheFilter)
{
    // The drag must move the watermark and write the fields both with and without a filter
    // attached.
    for (const bool withFilter : {true, false}) {
        SCOPED_TRACE(withFilter ? "with a filter" : "without a filter");
        // Each pass resets the message count and reopens the page, so both passes start from the
        // same state.
        dialog.modified = 0;
        Open(withFilter);
        const TextWatermarkSettings before = settings.text_watermark;
        const QRect display(0, 0, 600, 420);
        // The body of the object at (50, 50) in the frame, then 5 right and 7 down.
        page->OnPreviewButtonDown(display, QPoint(80, 60));
        ASSERT_EQ(page->dragZone(), DragZone::Body);
        page->OnPreviewMouseMove(true, QPoint(85, 67), display);
        // The (5, 7) mouse move is added to the stored place: (40 + 5, 30 + 7) = (45, 37).
        EXPECT_EQ(page->watermarkRect(), QRect(45, 37, 70, 33));
        EXPECT_EQ(Edit(Page::IDC_LEFT)->text(), QStringLiteral("45"));
        EXPECT_EQ(Edit(Page::IDC_TOP)->text(), QStringLiteral("37"));
        EXPECT_TRUE(page->IsModified());
        EXPECT_EQ(dialog.modified, 1);
        if (withFilter) {
            EXPECT_EQ(filter.calls,
                      (std::vector<std::string>{"SetTextAttributes(abc,DejaVu Sans,-24,400,000,45,37,0,0,255)",
                                                "SetRect(45,37,70,33)", "SetCropArea(10,20,600,420)"}));
        }
        EXPECT_TRUE(Same(settings.text_watermark, before)) << "the edits change only on Apply";
        page->SaveToSettings();
        EXPECT_EQ(settings.text_watermark.x, 45);
        EXPECT_EQ(settings.text_watermark.y, 37);
        // Restores the stored place so that the next pass starts again from (40, 30).
        settings.text_watermark.x = 40;
        settings.text_watermark.y = 30;
    }
}

TEST_F(TextWatermarkPageTest, ApplyWritesThePngTheBmpAndTheMask)
{
    Open();
    TextEdit()->setPlainText(QStringLiteral("Qv"));
    // The rendered picture and the rect are taken before the drag, for comparison with the written
    // files.
    const QImage rendered = page->renderedImage();
    const QRect rect = page->watermarkRect();
    ASSERT_FALSE(rendered.isNull());
    // Stretched by a drag: the BMP takes the watermark's size.
    page->DragRight(20);
    EXPECT_EQ(page->watermarkRect().width(), rect.width() + 20);

    EXPECT_TRUE(page->SaveToSettings());
    EXPECT_FALSE(page->IsModified());
    const TextWatermarkSettings& t = settings.text_watermark;
    EXPECT_EQ(t.text, "Qv");
    EXPECT_EQ(t.width, rect.width() + 20);
    EXPECT_EQ(t.image_path, page->bmpPath());
    EXPECT_EQ(t.mask_path, page->maskPath());
    // The pictures go to the program folder's temp directory, under a name that begins with a
    // brace.
    EXPECT_EQ(t.image_path.rfind(dir.file("temp/{"), 0), 0u) << t.image_path;

    const QImage png(Q(page->pngPath()));
    ASSERT_EQ(png.size(), rendered.size());
    // The PNG keeps the rendered picture exactly, alpha included, once both are in the same
    // format.
    EXPECT_EQ(png.convertToFormat(QImage::Format_ARGB32), rendered);
    const QImage bmp(Q(t.image_path));
    const QImage mask(Q(t.mask_path));
    ASSERT_EQ(bmp.size(), QSize(rect.width() + 20, rect.height()));
    ASSERT_EQ(mask.size(), bmp.size());
    // The BMP has no alpha; which pixels show is decided by the mask.
    EXPECT_FALSE(bmp.hasAlphaChannel());
    int inked = 0;
    for (int y = 0; y < mask.height(); ++y) {
        for (int x = 0; x < mask.width(); ++x) {
            const QRgb grey = mask.pixel(x, y);
            ASSERT_TRUE(qRed(grey) == qGreen(grey) && qGreen(grey) == qBlue(grey));
            // Every mask pixel is grey; pure white marks ink, and the BMP must hold the ink colour
            // there.
            if (qRed(grey) == 255) {
                ++inked;
                ASSERT_EQ(bmp.pixel(x, y), qRgb(0, 0, 255)) << x << "," << y;
            }
        }
    }
    // More than 20 ink pixels and a black corner show that the mask separates the text from the
    // background.
    EXPECT_GT(inked, 20);
    EXPECT_EQ(mask.pixel(0, 0), qRgb(0, 0, 0));

    // The script overlays the BMP through the mask.
    EXPECT_EQ(MakeTextWatermarkLines(ScriptEditsOf(settings)), "img = ImageSource(\"" + t.image_path +
                                                                   "\")\r\nimgMask = ImageSource(\"" + t.mask_path +
                                                                   "\")\r\nOverlay(img,mask=imgMask, x=50, y=50)\r\n");
}

TEST_F(TextWatermarkPageTest, EmptyTextStoresNoPicture)
{
    Open();
    ASSERT_TRUE(page->SaveToSettings());  // not modified: nothing happens
    EXPECT_TRUE(settings.text_watermark.image_path.empty());
    TextEdit()->setPlainText(QStringLiteral("x"));
    ASSERT_TRUE(page->SaveToSettings());
    ASSERT_TRUE(Exists(settings.text_watermark.image_path));
    const std::string oldBmp = settings.text_watermark.image_path;

    // Clearing the text clears the filter's bitmap at once; on save the earlier BMP is deleted and
    // the paths are emptied, so the script adds nothing.
    TextEdit()->setPlainText(QString());
    EXPECT_TRUE(page->renderedImage().isNull());
    EXPECT_EQ(filter.calls.back(), "SetBitmap(null,0,0)");
    EXPECT_TRUE(page->SaveToSettings());
    EXPECT_EQ(settings.text_watermark.text, "");
    EXPECT_EQ(settings.text_watermark.image_path, "");
    EXPECT_EQ(settings.text_watermark.mask_path, "");
    EXPECT_FALSE(Exists(oldBmp));
    EXPECT_EQ(MakeTextWatermarkLines(ScriptEditsOf(settings)), "");
}

TEST_F(TextWatermarkPageTest, UnwritableTempClearsTheStoredPicturesAndSaysSo)
{
    Open();
    TextEdit()->setPlainText(QStringLiteral("first"));
    ASSERT_TRUE(page->SaveToSettings());
    ASSERT_FALSE(settings.text_watermark.image_path.empty());
    ASSERT_FALSE(MakeTextWatermarkLines(ScriptEditsOf(settings))->empty());

    MessageBoxRecorder messages;
    // With the temp folder blocked, saving the new text and place cannot write any picture.
    BlockTempFolder();
    TextEdit()->setPlainText(QStringLiteral("second"));
    Edit(Page::IDC_LEFT)->setText(QStringLiteral("100"));
    // The save fails but still stores the text and the place; the page stays modified, so Apply
    // can run again.
    EXPECT_FALSE(page->SaveToSettings());
    EXPECT_TRUE(page->IsModified()) << "Apply can be tried again";
    ASSERT_EQ(messages.requests.size(), 1u);
    EXPECT_EQ(messages.requests[0].text, QString::fromUtf8(kWatermarkUnwritableText));
    // The message box is parented to the page's top-level window.
    EXPECT_EQ(messages.requests[0].parent, page->window());
    EXPECT_EQ(settings.text_watermark.text, "second");
    EXPECT_EQ(settings.text_watermark.x, 100);
    // The first text must not be overlaid at the new place: the script leaves the watermark out.
    EXPECT_EQ(settings.text_watermark.image_path, "");
    EXPECT_EQ(settings.text_watermark.mask_path, "");
    EXPECT_EQ(MakeTextWatermarkLines(ScriptEditsOf(settings)), "");

    // Switched off, nothing is lost: no message, and the page is done.
    Control<QCheckBox>(Page::IDC_ENABLE)->click();
    EXPECT_TRUE(page->SaveToSettings());
    EXPECT_FALSE(page->IsModified());
    EXPECT_EQ(messages.requests.size(), 1u);
    EXPECT_FALSE(settings.text_watermark.enabled);
}
