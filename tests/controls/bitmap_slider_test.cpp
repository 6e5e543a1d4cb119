#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTest>

#include "controls/bitmap_slider.h"
#include "controls/control_id.h"
#include "controls/control_messages.h"
#include "tests/controls/control_event_log.h"
#include "tests/controls/test_images.h"
#include "tests/support/mouse_input.h"
#include "tests/support/temp_dir.h"

namespace {

const QColor kChannel(0, 0, 200), kActive(0, 200, 0), kKey(255, 0, 255), kThumb(200, 0, 0), kDragThumb(220, 220, 0);
constexpr int kId = 1135;

LoggedEvent Click()
{
    return {WM_BITMAPSLIDER_CLICK, kId, 0};
}
LoggedEvent Track(int pos)
{
    return {WM_BITMAPSLIDER_TRACK, kId, pos};
}
LoggedEvent Changed(int pos)
{
    return {WM_BITMAPSLIDER_CHANGED, kId, pos};
}

// The player's slider in small: a 204 x 14 channel, a 10 x 14 thumb whose two outer columns on
// each side are the key, margins 2 left and 2 right, range 0..100.
class BitmapSliderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        channel = Bmp("channel.bmp", MakeColumnBands({{204, kChannel}}, 14));
        active = Bmp("active.bmp", MakeColumnBands({{204, kActive}}, 14));
        thumb = Bmp("thumb.bmp", MakeColumnBands({{2, kKey}, {6, kThumb}, {2, kKey}}, 14));
        dragThumb = Bmp("thumb1.bmp", MakeColumnBands({{2, kKey}, {6, kDragThumb}, {2, kKey}}, 14));
        owner.resize(300, 60);
        slider = new CBitmapSlider(&owner);
        SetControlId(slider, kId);
        slider->move(10, 10);
        ASSERT_TRUE(slider->SetChannelBitmaps(channel, active));
        ASSERT_TRUE(slider->SetThumbBitmaps(thumb, dragThumb));
        slider->SetMargins(2, 0, 2, 0);
        slider->SetDrawFocusRect(false);
        owner.show();
    }

    QString Bmp(const char* name, const QImage& image)
    {
        return SaveBmp(image, QString::fromStdString(dir.file(name)));
    }

    void Key(int key)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(slider, &press);
    }

    QImage Shown() { return GrabWidget(slider); }

    TempDir dir;
    QString channel, active, thumb, dragThumb;
    ControlEventLog owner;
    CBitmapSlider* slider = nullptr;
};

TEST_F(BitmapSliderTest, MappingAndItsGuards)
{
    // L = 204 - 2 - 10 - 2 = 190.
    EXPECT_EQ(slider->Pos2Pixel(50), 102);
    EXPECT_EQ(slider->Pixel2Pos(102), 50);
    EXPECT_EQ(slider->Pos2Pixel(0), 7);
    EXPECT_EQ(slider->Pos2Pixel(100), 197);
    EXPECT_EQ(slider->Pixel2Pos(7), 0);
    EXPECT_EQ(slider->Pixel2Pos(197), 100);
    EXPECT_EQ(slider->Pos2Pixel(33), 69);  // 62.7 truncated, plus 7
    // Truncated toward zero on both sides of the track's start: not rounded, not floored.
    EXPECT_EQ(slider->Pixel2Pos(10), 1);  // 1.58
    EXPECT_EQ(slider->Pixel2Pos(6), 0);   // -0.53, left of the track
    EXPECT_EQ(slider->Pixel2Pos(0), -3);  // -3.68

    // An empty range (a file without duration) keeps the thumb at the start.
    slider->SetRange(0, 0);
    EXPECT_EQ(slider->Pos2Pixel(0), 7);
    EXPECT_EQ(slider->Pixel2Pos(150), 0);
    Press(slider, {150, 5});
    Drag(slider, {180, 5});
    Release(slider, {180, 5});
    EXPECT_EQ(slider->GetPos(), 0);
    // The pointer is never where the thumb is, so every move reports the (only) position.
    EXPECT_EQ(owner.Take(), (std::vector{Click(), Track(0), Track(0), Changed(0)}));

    // A channel no longer than the thumb leaves no track to map onto.
    slider->SetRange(0, 100);
    for (int margin : {97, 150}) {
        slider->SetMargins(margin, 0, margin, 0);
        EXPECT_EQ(slider->Pixel2Pos(120), 0) << margin;
        EXPECT_NO_FATAL_FAILURE(Shown());
    }
}

TEST_F(BitmapSliderTest, SetPosClampsToTheRange)
{
    struct Case {
        int minimum, maximum, set, expected;
    };
    const Case cases[] = {{0, 100, 150, 100}, {0, 100, -5, 0}, {0, 100, 40, 40}, {10, 5, 7, 10}, {-20, -10, 0, -10}};
    for (const Case& c : cases) {
        slider->SetRange(c.minimum, c.maximum);
        slider->SetPos(c.set);
        EXPECT_EQ(slider->GetPos(), c.expected) << c.minimum << ".." << c.maximum << " set " << c.set;
    }
}

TEST_F(BitmapSliderTest, KeepsTheChannelSize)
{
    EXPECT_EQ(slider->size(), QSize(204, 14));
    slider->setGeometry(5, 6, 300, 40);
    EXPECT_EQ(slider->geometry(), QRect(5, 6, 204, 14));
    slider->resize(50, 5);
    EXPECT_EQ(slider->size(), QSize(204, 14));
}

TEST_F(BitmapSliderTest, PressDragAndRelease)
{
    slider->SetPos(50);  // thumb centre at 102
    // Within half a thumb of the centre: the thumb keeps the point it was grabbed at.
    Press(slider, {104, 5});
    EXPECT_EQ(slider->GetPos(), 50);
    EXPECT_EQ(owner.Take(), (std::vector{Click()}));
    Drag(slider, {104, 5});
    EXPECT_TRUE(owner.Take().empty());
    Drag(slider, {152, 5});  // centre to 150
    EXPECT_EQ(slider->GetPos(), slider->Pixel2Pos(150));
    EXPECT_EQ(slider->Pos2Pixel(slider->GetPos()), 149);
    EXPECT_EQ(owner.Take(), (std::vector{Track(75)}));
    // Beyond either end the centre stops at margin + half a thumb.
    Drag(slider, {-50, 5});
    EXPECT_EQ(slider->Pos2Pixel(slider->GetPos()), 7);
    Drag(slider, {500, 5});
    EXPECT_EQ(slider->Pos2Pixel(slider->GetPos()), 197);
    Release(slider, {500, 5});
    EXPECT_EQ(owner.Take(), (std::vector{Track(0), Track(100), Changed(100)}));
    EXPECT_FALSE(slider->IsDragging());

    // Farther away the centre jumps to the pointer.
    Press(slider, {30, 5});
    EXPECT_EQ(owner.Take(), (std::vector{Click(), Track(12)}));
    Release(slider, {30, 5});
    // A release without a press on the control still reports the position.
    Release(slider, {60, 5});
    Press(slider, {60, 5}, Qt::RightButton);
    EXPECT_EQ(owner.Take(), (std::vector{Changed(12), Changed(12)}));
}

TEST_F(BitmapSliderTest, DragPastTheRightEndReportsTheMaximumOnce)
{
    // An odd thumb's centre sits a pixel short of the right margin plus half a thumb at the maximum.
    for (int width : {10, 11}) {
        SCOPED_TRACE(width);
        const QString name = QStringLiteral("thumb%1.bmp").arg(width);
        ASSERT_TRUE(slider->SetThumbBitmaps(
            Bmp(name.toUtf8().constData(), MakeColumnBands({{2, kKey}, {width - 4, kThumb}, {2, kKey}}, 14))));
        slider->SetPos(0);
        owner.Take();
        const QPoint thumbCentre(slider->Pos2Pixel(0), 5);
        Press(slider, thumbCentre);
        for (int x : {300, 400, 250, 400})
            Drag(slider, {x, 5});
        Release(slider, {400, 5});
        EXPECT_EQ(owner.Take(), (std::vector{Click(), Track(100), Changed(100)}));
    }
}

TEST_F(BitmapSliderTest, KeysMoveAndReport)
{
    struct Case {
        int key, expected;
    };
    const Case cases[] = {
        {Qt::Key_PageUp, 30}, {Qt::Key_PageDown, 70}, {Qt::Key_Home, 0},   {Qt::Key_End, 100},
        {Qt::Key_Left, 49},   {Qt::Key_Up, 49},       {Qt::Key_Right, 51}, {Qt::Key_Down, 51},
    };
    for (const Case& c : cases) {
        slider->SetPos(50);
        Key(c.key);
        EXPECT_EQ(slider->GetPos(), c.expected) << c.key;
        EXPECT_EQ(owner.Take(), (std::vector{Changed(c.expected)})) << c.key;
    }
    // Home at the minimum still reports; other keys do nothing.
    slider->SetPos(0);
    Key(Qt::Key_Home);
    Key(Qt::Key_PageUp);
    Key(Qt::Key_A);
    EXPECT_EQ(owner.Take(), (std::vector{Changed(0), Changed(0)}));
}

TEST_F(BitmapSliderTest, PaintsActivePartAndKeyedThumb)
{
    slider->SetPos(50);
    QImage shown = Shown();
    EXPECT_EQ(PixelName(shown, 50, 7), kActive.name());
    EXPECT_EQ(PixelName(shown, 150, 7), kChannel.name());
    // Thumb from 97: its key columns show the channel beneath.
    EXPECT_EQ(PixelName(shown, 97, 7), kActive.name());
    EXPECT_EQ(PixelName(shown, 99, 7), kThumb.name());
    EXPECT_EQ(PixelName(shown, 104, 7), kThumb.name());
    EXPECT_EQ(PixelName(shown, 106, 7), kChannel.name());

    Press(slider, {102, 5});
    shown = Shown();
    EXPECT_EQ(PixelName(shown, 100, 7), kDragThumb.name());
    Release(slider, {102, 5});
    EXPECT_EQ(PixelName(Shown(), 100, 7), kThumb.name());
}

TEST_F(BitmapSliderTest, FocusRectangleWhenAskedFocusedAndEnabled)
{
    slider->SetPos(50);
    QApplication::setActiveWindow(&owner);
    slider->setFocus();
    ASSERT_TRUE(slider->hasFocus());
    EXPECT_EQ(PixelName(Shown(), 151, 0), kChannel.name()) << "off for this owner";
    slider->SetDrawFocusRect(true);
    QImage shown = Shown();
    // Dotted: every other pixel of the edge inverted.
    EXPECT_EQ(PixelName(shown, 151, 0), QColor(255, 255, 55).name());
    EXPECT_EQ(PixelName(shown, 152, 0), kChannel.name());
    EXPECT_EQ(PixelName(shown, 150, 7), kChannel.name());
    slider->Enable(false);
    EXPECT_EQ(PixelName(Shown(), 151, 0), kChannel.name());
}

TEST_F(BitmapSliderTest, DisabledTakesNoInputButShowsTheThumb)
{
    slider->SetPos(50);
    Press(slider, {30, 5});
    ASSERT_TRUE(slider->IsDragging());
    owner.Take();
    slider->Enable(false);
    EXPECT_FALSE(slider->IsDragging());

    Press(slider, {150, 5});
    Drag(slider, {160, 5});
    Release(slider, {160, 5});
    Key(Qt::Key_End);
    EXPECT_EQ(slider->GetPos(), 12);
    EXPECT_TRUE(owner.Take().empty());

    const QImage shown = Shown();
    EXPECT_EQ(PixelName(shown, 5, 7), kChannel.name()) << "no active part while disabled";
    EXPECT_EQ(PixelName(shown, slider->Pos2Pixel(12), 7), kThumb.name());

    slider->Enable(true);
    Key(Qt::Key_End);
    EXPECT_EQ(owner.Take(), (std::vector{Changed(100)}));
}

TEST_F(BitmapSliderTest, FailedReloadLeavesTheControlWithoutThatBitmap)
{
    const QString missing = QString::fromStdString(dir.file("missing.bmp"));
    EXPECT_FALSE(slider->SetChannelBitmaps(missing, active));
    EXPECT_FALSE(slider->channelLoaded());
    EXPECT_NE(PixelName(Shown(), 5, 7), kActive.name());

    // A channel whose active bitmap fails is not loaded either.
    EXPECT_FALSE(slider->SetChannelBitmaps(channel, missing));
    EXPECT_FALSE(slider->channelLoaded());
    EXPECT_TRUE(slider->SetChannelBitmaps(channel, QString()));
    EXPECT_TRUE(slider->channelLoaded());
    slider->SetPos(50);
    EXPECT_EQ(PixelName(Shown(), 50, 7), kChannel.name()) << "no active bitmap, no active part";

    EXPECT_FALSE(slider->SetThumbBitmaps(thumb, missing));
    EXPECT_FALSE(slider->thumbLoaded());
    EXPECT_EQ(PixelName(Shown(), 100, 7), kChannel.name());
    EXPECT_TRUE(slider->SetThumbBitmaps(thumb));
    EXPECT_EQ(PixelName(Shown(), 100, 7), kThumb.name());

    // An empty path unloads.
    EXPECT_TRUE(slider->SetThumbBitmaps(QString()));
    EXPECT_FALSE(slider->thumbLoaded());
    EXPECT_TRUE(slider->SetChannelBitmaps(QString()));
    EXPECT_FALSE(slider->channelLoaded());
    EXPECT_EQ(slider->size(), QSize(204, 14));
}

}  // namespace
