// The skinned windows' shared frame: the set-up on the first showing, its failure reports, the
// outline, the caption strip and the buffered skin.

#include <gtest/gtest.h>

#include <QBitmap>
#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <string>
#include <vector>

#include "frame/skinned_dialog.h"
#include "frame/window_region.h"
#include "tests/app/qt_printers.h"
#include "tests/app/test_program_folder.h"
#include "tests/support/skin_failure_recorder.h"

namespace {

// Records its hooks as the frame calls them.
class HookedDialog : public CSkinnedDialog {
public:
    // No parent and plain Qt::Dialog flags, so the frame passed in is the only thing the tests
    // vary.
    explicit HookedDialog(const SkinnedFrame& frame) : CSkinnedDialog(frame, nullptr, Qt::Dialog) {}

    // Hook names in call order; the LayoutControls entries carry the client width, for example
    // "LayoutControls:300", so the tests can see which size the layout used.
    std::vector<std::string> calls;
    // What InitControls returns; setting it to false before show() makes the frame report an
    // InitControls failure.
    bool controlsSetUp = true;
    // Starts true so that if BeginInit never ran, the check that the window was still hidden at
    // set-up fails.
    bool visibleAtSetUp = true;

private:
    void BeginInit() override
    {
        visibleAtSetUp = isVisible();
        calls.push_back("BeginInit");
    }
    bool LoadSkin() override
    {
        calls.push_back("LoadSkin");
        // Calls the base so that the real background load runs and its failure reaches the
        // recorder, while the call is still logged.
        return CSkinnedDialog::LoadSkin();
    }
    bool InitControls() override
    {
        calls.push_back("InitControls");
        return controlsSetUp;
    }
    void LayoutControls() override { calls.push_back("LayoutControls:" + std::to_string(clientRect().width())); }
    void EndInit() override { calls.push_back("EndInit"); }
};

// A fixed 300x200 window with a 20-pixel caption strip, a corner ellipse of 6 and a fill colour.
// The tests remove the background file to make the fill show instead.
SkinnedFrame AboutLikeFrame()
{
    return {.size = QSize(300, 200),
            .captionStrip = 20,
            .cornerEllipse = 6,
            .fill = QColor(228, 228, 228),
            .background = "images/about_background.bmp"};
}

// Renders onto a magenta image. With a region, only that part is drawn, offset to the region's
// top-left so its pixels land where a whole render puts them.
QImage RenderSkin(QWidget& window, const QRegion& region = QRegion())
{
    QImage image(window.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::magenta);
    const QPoint at = region.isEmpty() ? QPoint() : region.boundingRect().topLeft();
    window.render(&image, at, region, QWidget::DrawWindowBackground);
    return image;
}

// Presses at the point, moves the pointer by (30, 10) and releases; the distance the window moved.
QPoint DragFrom(QWidget& window, QPoint at)
{
    const QPoint before = window.pos();
    const QPoint to = at + QPoint(30, 10);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(window.mapToGlobal(at)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &press);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), QPointF(window.mapToGlobal(to)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), QPointF(window.mapToGlobal(at)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &release);
    return window.pos() - before;
}

// The hooks run in a fixed order inside the first showing. Only the first five calls are compared,
// since showing may lay the controls out again afterwards.
TEST(SkinnedDialog, TheFirstShowingSetsTheWindowUpOnceBeforeItAppears)
{
    TestProgramFolder folder;
    SkinFailureRecorder failures;
    HookedDialog dialog(AboutLikeFrame());
    EXPECT_FALSE(dialog.initialised());
    dialog.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialog.initialised());
    // False here means BeginInit ran while the window was not yet visible.
    EXPECT_FALSE(dialog.visibleAtSetUp);
    EXPECT_EQ(dialog.size(), QSize(300, 200));
    // Equal minimum and maximum sizes pin the window at the frame's size.
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    EXPECT_TRUE(dialog.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(failures.failures.empty());
    const std::vector<std::string> setUp = {"BeginInit", "LoadSkin", "InitControls", "LayoutControls:300", "EndInit"};
    // Guards the iterator arithmetic on the next line against a short call list.
    ASSERT_GE(dialog.calls.size(), setUp.size());
    EXPECT_EQ(std::vector<std::string>(dialog.calls.begin(), dialog.calls.begin() + setUp.size()), setUp);

    // Later showings and resizes lay the controls out again, nothing more.
    dialog.hide();
    dialog.calls.clear();
    dialog.show();
    QCoreApplication::processEvents();
    // rfind(prefix, 0) == 0 is a starts-with test. An empty call list also passes.
    for (const std::string& call : dialog.calls)
        EXPECT_EQ(call.rfind("LayoutControls", 0), 0u) << call;
}

// Covers each failure alone and both together. The background failure is reported before the
// controls failure, and set-up still reaches EndInit and shows the window.
TEST(SkinnedDialog, FailuresAreReportedInOrderAndTheSetUpGoesOn)
{
    struct Case {
        bool backgroundMissing;
        bool controlsSetUp;
        std::vector<SkinFailure> reported;
    };
    const Case cases[] = {
        {true, true, {SkinFailure::LoadResources}},
        {false, false, {SkinFailure::InitControls}},
        {true, false, {SkinFailure::LoadResources, SkinFailure::InitControls}},
    };
    for (const Case& c : cases) {
        // The two flags print as 1 or 0; for example, "10" is a missing background with the
        // controls set up.
        SCOPED_TRACE(testing::Message() << c.backgroundMissing << c.controlsSetUp);
        TestProgramFolder folder;
        if (c.backgroundMissing)
            folder.Remove("images/about_background.bmp");
        SkinFailureRecorder failures;
        HookedDialog dialog(AboutLikeFrame());
        dialog.controlsSetUp = c.controlsSetUp;
        // Checked straight after show(), with no event processing, so the set-up and its reports
        // must happen within show() itself.
        dialog.show();
        EXPECT_EQ(failures.failures, c.reported);
        EXPECT_NE(std::find(dialog.calls.begin(), dialog.calls.end(), "EndInit"), dialog.calls.end());
        EXPECT_TRUE(dialog.isVisible());
    }
}

TEST(SkinnedDialog, OutlineAndCaptionStripOnlyWhenTheFrameHasThem)
{
    TestProgramFolder folder;
    SkinFailureRecorder failures;
    HookedDialog framed(AboutLikeFrame());
    framed.show();
    QCoreApplication::processEvents();
    // The outline runs one pixel past the width and height (see WholeOutline). As a result, the
    // top-left corner pixel is cut away, while the bottom-right pixel (299, 199) stays inside.
    EXPECT_FALSE(framed.mask().contains(QPoint(0, 0)));
    EXPECT_TRUE(framed.mask().contains(QPoint(299, 199)));
    EXPECT_TRUE(framed.mask().contains(QPoint(150, 100)));
    // A strip of 20 covers rows 0 to 19, so row 19 is in and row 20 is not.
    EXPECT_TRUE(framed.InCaptionStrip(QPoint(5, 19)));
    EXPECT_FALSE(framed.InCaptionStrip(QPoint(5, 20)));
    // A press in the strip drags the window by the pointer's (30, 10) move. A press one row below
    // does not move it.
    EXPECT_EQ(DragFrom(framed, QPoint(100, 19)), QPoint(30, 10));
    EXPECT_EQ(DragFrom(framed, QPoint(100, 20)), QPoint(0, 0));

    // With no strip and no ellipse, the window gets no mask at all and has nothing to drag by.
    SkinnedFrame bare = AboutLikeFrame();
    bare.captionStrip = 0;
    bare.cornerEllipse = 0;
    HookedDialog plain(bare);
    plain.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(plain.mask().isEmpty());
    EXPECT_FALSE(plain.InCaptionStrip(QPoint(5, 5)));
    EXPECT_EQ(DragFrom(plain, QPoint(100, 5)), QPoint(0, 0));
}

TEST(SkinnedDialog, TheFillShowsWithoutTheSkinAndAPartRepaintsAsTheWhole)
{
    TestProgramFolder folder;
    SkinFailureRecorder failures;
    HookedDialog skinned(AboutLikeFrame());
    skinned.show();
    QCoreApplication::processEvents();
    const QImage whole = RenderSkin(skinned);
    // An unaligned rectangle, so a partial repaint drawn from the wrong offset would show as a
    // difference.
    const QRect part(37, 41, 90, 70);
    const QImage partial = RenderSkin(skinned, QRegion(part));
    // Only the part is compared, because outside it the partial render leaves the magenta fill.
    EXPECT_EQ(partial.copy(part), whole.copy(part));

    // A dialog built after the removal finds no background and paints the frame's fill instead.
    folder.Remove("images/about_background.bmp");
    HookedDialog bare(AboutLikeFrame());
    bare.show();
    QCoreApplication::processEvents();
    const QImage filled = RenderSkin(bare);
    for (const QPoint p : {QPoint(10, 10), QPoint(150, 100), QPoint(290, 190)})
        EXPECT_EQ(filled.pixel(p), QColor(228, 228, 228).rgba()) << p.x() << "," << p.y();
    // The skinned render differs from the plain fill, so the background image was really drawn.
    EXPECT_NE(filled, whole);
}

}  // namespace

namespace {

// The outline drawn whole, as the window system clips: the reference the corner-by-corner outline
// must match pixel for pixel.
QRegion WholeOutline(const QSize& client, int ellipse)
{
    // A one-bit bitmap cleared to 0 and painted with color1 without antialiasing; QRegion of a
    // bitmap keeps exactly the set pixels.
    QBitmap bits(client);
    bits.clear();
    QPainter painter(&bits);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::color1);
    QPainterPath path;
    // The radius is half the ellipse, and the rectangle runs one pixel past the client on the
    // right and bottom. For example, 300x200 with ellipse 6 gives a 301x201 rectangle with radius
    // 3.
    path.addRoundedRect(QRectF(0, 0, client.width() + 1, client.height() + 1), ellipse / 2.0, ellipse / 2.0);
    painter.drawPath(path);
    painter.end();
    return QRegion(bits);
}

}  // namespace

// Every size is paired with every ellipse, including 0 and 1 and sizes smaller than the corners.
TEST(WindowRegion, TheOutlineIsTheRoundedRectangleDrawnWhole)
{
    // The windows' own sizes and corners, and sizes around the corner squares' limits.
    for (const QSize size : {QSize(1, 1), QSize(4, 4), QSize(7, 9), QSize(12, 11), QSize(13, 13), QSize(40, 17),
                             QSize(100, 40), QSize(450, 330), QSize(563, 440), QSize(860, 600), QSize(750, 500)})
        for (const int ellipse : {0, 1, 2, 5, 6, 7, 9, 14, 30}) {
            // Labels a failure, for example "40x17 ellipse 9".
            SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()) + " ellipse " +
                         std::to_string(ellipse));
            EXPECT_EQ(RoundedWindowRegion(size, ellipse), WholeOutline(size, ellipse));
        }
    // A zero width gives no outline at all, whatever the ellipse.
    EXPECT_TRUE(RoundedWindowRegion(QSize(0, 10), 6).isEmpty());
}
