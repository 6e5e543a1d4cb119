// The About box and the loading window.

#include <gtest/gtest.h>

#include <QLabel>
#include <QMouseEvent>
#include <QTest>

#include "app/about_dialog.h"
#include "app/app_ids.h"
#include "app/load_dialog.h"
#include "common/product_info.h"
#include "controls/alpha_button.h"
#include "controls/control_id.h"
#include "controls/static_link.h"
#include "tests/app/qt_printers.h"
#include "tests/app/test_program_folder.h"
#include "tests/support/shell_open_recorder.h"
#include "tests/support/skin_failure_recorder.h"
#include "tests/support/ui_recorders.h"

namespace {

// Members are built in declaration order and destroyed in reverse, so the test program folder and
// both recorders exist before CAboutDlg is constructed and outlive it; a failure the dialog
// reports while loading its pictures is therefore caught.
class AboutTest : public ::testing::Test {
protected:
    template <typename T = QWidget>
    T* Control(int id) const
    {
        // Looks the child up by its control id and casts it with qobject_cast, which yields null
        // when no child has the id or the child is not a T; callers that dereference the result
        // assert on it first.
        return qobject_cast<T*>(FindControlById(&about, id));
    }
    void Show()
    {
        about.show();
        // Lets the show, layout and paint events run before any check, so sizes, visibility and
        // skin failures reflect the shown box.
        QCoreApplication::processEvents();
    }

    TestProgramFolder folder;
    SkinFailureRecorder failures;
    ShellOpenRecorder shell;
    CAboutDlg about;
};

TEST_F(AboutTest, ProductLineLegalLineAndLink)
{
    Show();
    EXPECT_EQ(about.size(), QSize(450, 330));
    EXPECT_TRUE(failures.failures.empty());
    const QString product = Control<QLabel>(IDC_ABOUT_PRODUCT)->text();
    EXPECT_TRUE(product.startsWith(QStringLiteral("Quorvan Video Converter Standard "))) << product.toStdString();
    EXPECT_TRUE(product.contains(QStringLiteral("Version"))) << product.toStdString();
    bool legalShown = false;
    // Every label is scanned instead of one id, so the legal notice counts wherever it sits, but
    // only if it is visible and its text matches exactly.
    for (QLabel* label : about.findChildren<QLabel*>())
        legalShown |= label->isVisible() && label->text() == QString::fromUtf8(kLegalNotice);
    EXPECT_TRUE(legalShown);

    auto* link = Control<CStaticLink>(IDC_ABOUT_LINK);
    ASSERT_TRUE(link);
    EXPECT_EQ(link->text(), QString::fromUtf8(kHomePageUrl));
    EXPECT_EQ(link->textColour(), QColor(0, 112, 155));
    EXPECT_EQ(link->backgroundColour(), QColor(228, 228, 228));
    EXPECT_TRUE(link->font().underline());
    // The click lands five pixels in from the link's left edge, half its height down; it must hand
    // the URL to the shell exactly once.
    QTest::mouseClick(link, Qt::LeftButton, Qt::NoModifier, QPoint(5, link->height() / 2));
    ASSERT_EQ(shell.targets.size(), 1u);
    EXPECT_EQ(shell.targets[0], QString::fromUtf8(kHomePageUrl));
}

TEST_F(AboutTest, CloseAndOkBothCloseTheBoxWithOk)
{
    for (int id : {IDC_ABOUT_CLOSE, IDOK_ABOUT}) {
        // The box is shown again on each pass because the previous click hid it; each button must
        // both hide it and leave the result Accepted.
        Show();
        auto* button = Control<CAlphaButton>(id);
        ASSERT_TRUE(button);
        // The button is sized to one frame of its strip, not to the whole strip with its frames
        // side by side.
        EXPECT_EQ(button->size(), button->strip().GetFrameSize()) << id;
        button->click();
        EXPECT_FALSE(about.isVisible()) << id;
        EXPECT_EQ(about.result(), QDialog::Accepted) << id;
    }
}

TEST_F(AboutTest, RoundedCornersAndTheTop25PixelsDrag)
{
    Show();
    // The rounded outline removes the corner pixel (0,0) but keeps (2,0), so the rounding takes
    // only the first couple of pixels of the top row.
    const QRegion mask = about.mask();
    EXPECT_FALSE(mask.contains(QPoint(0, 0)));
    EXPECT_TRUE(mask.contains(QPoint(449, 329)));  // the outline runs one pixel past the far edges
    EXPECT_TRUE(mask.contains(QPoint(2, 0)));
    EXPECT_TRUE(mask.contains(QPoint(225, 165)));

    // Rows 0 and 24 lie in the drag band, 25 is the first row below it and 200 is deep in the
    // body; a press, a move by (30,10) and a release must move the box by (30,10) only for y below
    // 25, and not at all otherwise.
    for (int y : {0, 24, 25, 200}) {
        const QPoint before = about.pos();
        const QPoint at(100, y);
        // The events are sent synchronously with both a local and a global position, the global
        // one taken from mapToGlobal so either coordinate describes the same point.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(about.mapToGlobal(at)), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&about, &press);
        const QPoint to = at + QPoint(30, 10);
        QMouseEvent move(QEvent::MouseMove, QPointF(to), QPointF(about.mapToGlobal(to)), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(&about, &move);
        // The release carries the press point; the expected offset comes from the move alone.
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), QPointF(about.mapToGlobal(at)), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&about, &release);
        EXPECT_EQ(about.pos() - before, y < 25 ? QPoint(30, 10) : QPoint(0, 0)) << "pressed at y " << y;
    }
}

TEST(AboutFailures, MissingPicturesAreReported)
{
    struct Case {
        const char* missing;
        SkinFailure failure;
    };
    // One picture is removed per case: the background is reported as a resource-loading failure,
    // each button strip as a control set-up failure.
    const Case cases[] = {
        {"images/about_background.bmp", SkinFailure::LoadResources},
        {"images/button_close.png", SkinFailure::InitControls},
        {"images/button_ok.png", SkinFailure::InitControls},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.missing);
        // A fresh folder on each pass, so only the one named picture is missing.
        TestProgramFolder folder;
        folder.Remove(c.missing);
        SkinFailureRecorder failures;
        CAboutDlg about;
        about.show();
        // The whole vector is compared, so a second failure from the same missing file would fail
        // the case.
        EXPECT_EQ(failures.failures, std::vector<SkinFailure>{c.failure});
    }
}

TEST(LoadingWindow, ShowsTheFileNameOnOneLineCutWithAnEllipsis)
{
    TestProgramFolder folder;
    SkinFailureRecorder failures;
    CLoadDialog loading;
    loading.show();
    EXPECT_EQ(loading.size(), QSize(380, 59));
    EXPECT_TRUE(failures.failures.empty());
    // The text area keeps a 10-pixel margin on each side over the full height: 10 + 360 + 10 =
    // 380, the window's width.
    EXPECT_EQ(loading.TextRect(), QRect(10, 0, 360, 59));

    loading.SetText(QStringLiteral("clip.mp4"));
    EXPECT_EQ(loading.text(), QStringLiteral("Load File: clip.mp4"));
    // A short name fits, so the displayed text equals the full text.
    EXPECT_EQ(loading.DisplayedText(), QStringLiteral("Load File: clip.mp4"));

    const QString longName = QStringLiteral(
        "a very long file name that keeps going well past the width of "
        "the loading window.mp4");
    loading.SetText(longName);
    EXPECT_EQ(loading.text(), QStringLiteral("Load File: ") + longName);
    const QString shown = loading.DisplayedText();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Load File: a very long"))) << shown.toStdString();
    // U+2026 is the single-character horizontal ellipsis, not three dots.
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QLatin1Char('\n')));
    // Measured with the loading window's own font, so the cut text stays within the 360-pixel text
    // area.
    EXPECT_LE(QFontMetrics(LoadDialogFont()).horizontalAdvance(shown), 360);

    // While a length is measured, how much has been read stands at the right; the name gives way.
    const struct {
        double share;
        const char* text;
    } shares[] = {{0.0, "0%"}, {0.424, "42%"}, {1.0, "100%"}, {1.7, "100%"}, {-1.0, ""}};
    for (const auto& c : shares) {
        loading.SetProgress(c.share);
        EXPECT_EQ(loading.progressText(), QString::fromUtf8(c.text)) << c.share;
    }
    loading.SetProgress(0.5);
    const QFontMetrics metrics(LoadDialogFont());
    // At 0.5 the name and "50%" together must fit in 360 pixels, so the name is cut shorter than
    // it was without progress.
    EXPECT_LE(metrics.horizontalAdvance(loading.DisplayedText()) + metrics.horizontalAdvance(QStringLiteral("50%")),
              360);
    EXPECT_LT(loading.DisplayedText().size(), shown.size());
    // The next file starts without any.
    loading.SetText(QStringLiteral("next.ts"));
    // Setting a new file name clears the progress left from the previous file.
    EXPECT_EQ(loading.progressText(), QString());
}

TEST(LoadingWindow, MissingBackgroundIsReported)
{
    TestProgramFolder folder;
    // Only the background is missing; it is reported as a resource-loading failure and nothing
    // else.
    folder.Remove("images/loadfile_background.bmp");
    SkinFailureRecorder failures;
    CLoadDialog loading;
    loading.show();
    EXPECT_EQ(failures.failures, std::vector<SkinFailure>{SkinFailure::LoadResources});
}

}  // namespace
