/*
 * Tests CAlphaButton, which paints one frame of a four-frame horizontal strip picked by
 * ChooseButtonFrame from hover, pressed and disabled state. It also tests CFormatButton, which
 * stretches a three-part frame and elides its caption. The fixture saves a strip of four
 * solid-coloured 20 x 10 frames, so ShownFrame can identify the frame on screen from one sampled
 * pixel's colour. Hover is driven by enter and leave events sent straight to the button. The
 * button adopts placement only once a strip has loaded.
 */
#include <gtest/gtest.h>

#include <QEnterEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include "controls/alpha_button.h"
#include "controls/format_button.h"
#include "tests/controls/test_images.h"
#include "tests/support/temp_dir.h"

namespace {

const QList<QColor> kFrameColours = {QColor(200, 0, 0), QColor(0, 200, 0), QColor(0, 0, 200), QColor(120, 0, 120)};
const QColor kCanvas(10, 20, 30);

class ButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        stripPath = SavePng(MakeStripImage(kFrameColours, {20, 10}), QString::fromStdString(dir.file("strip.png")));
        owner.resize(200, 100);
        button = new CAlphaButton(QStringLiteral("Add"), &owner);
        button->setGeometry(3, 4, 50, 30);
        owner.show();
    }

    // The frame the button shows, by its colour; -1 for anything else.
    int ShownFrame()
    {
        const QColor colour = GrabWidget(button).pixelColor(5, 5);
        // QList::indexOf returns a qsizetype, narrowed here to int so it compares with the frame
        // numbers in the test tables.
        return static_cast<int>(kFrameColours.indexOf(colour));
    }

    void Hover(bool on)
    {
        if (on) {
            // Sending the events directly sets the hover state without moving the real pointer, so
            // results do not depend on where the mouse happens to be.
            QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
            QCoreApplication::sendEvent(button, &enter);
        } else {
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(button, &leave);
        }
    }

    TempDir dir;
    QString stripPath;
    QWidget owner;
    CAlphaButton* button = nullptr;
};

TEST_F(ButtonTest, FrameTable)
{
    struct Case {
        bool hover, pressed, disabled;
        int chosen;  // the frame the table picks
        // The two columns differ only when hover, pressed and disabled all hold: the table picks
        // the pressed frame 2, yet painting shows the disabled frame 3.
        int shown;   // the frame painted: a disabled button always shows 3
    };
    // Pressed without hover chooses frame 0, not 2: the pressed frame also needs the pointer over
    // the button.
    const Case cases[] = {
        {false, false, false, 0, 0}, {true, false, false, 1, 1}, {true, true, false, 2, 2}, {false, true, false, 0, 0},
        {false, false, true, 3, 3},  {true, false, true, 3, 3},  {true, true, true, 2, 3},  {false, true, true, 3, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseButtonFrame(c.hover, c.pressed, c.disabled), c.chosen) << c.hover << c.pressed << c.disabled;

    ASSERT_TRUE(button->LoadImage(stripPath));
    // All rows are applied to the same button in turn, so each row sets all three inputs and no
    // earlier row's state carries into the next check.
    for (const Case& c : cases) {
        Hover(c.hover);
        button->setDown(c.pressed);
        button->setEnabled(!c.disabled);
        EXPECT_EQ(ShownFrame(), c.shown) << "hover " << c.hover << " pressed " << c.pressed << " disabled "
                                         << c.disabled;
    }
}

TEST_F(ButtonTest, MouseClickPressesHoversAndClicksOnce)
{
    ASSERT_TRUE(button->LoadImage(stripPath));
    button->MoveTo(10, 10);
    QSignalSpy clicks(button, &QAbstractButton::clicked);
    EXPECT_EQ(ShownFrame(), 0);
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(5, 5));
    // During the press the pointer is inside and the button is down, so frame 2 shows. After
    // release the pointer is still hovering, so frame 1 shows and exactly one click fires.
    EXPECT_EQ(ShownFrame(), 2);
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(ShownFrame(), 1);
    EXPECT_EQ(clicks.count(), 1);
    // Leaving shows the normal frame again and does not emit a second click.
    Hover(false);
    EXPECT_EQ(ShownFrame(), 0);
    EXPECT_EQ(clicks.count(), 1);
}

TEST_F(ButtonTest, KeyboardPressWithoutPointerShowsNormal)
{
    ASSERT_TRUE(button->LoadImage(stripPath));
    QSignalSpy clicks(button, &QAbstractButton::clicked);
    button->setFocus();
    QTest::keyPress(button, Qt::Key_Space);
    EXPECT_TRUE(button->isDown());
    // A key press sets the button down but gives no hover, and the frame table maps pressed
    // without hover to frame 0.
    EXPECT_EQ(ShownFrame(), 0);
    QTest::keyRelease(button, Qt::Key_Space);
    EXPECT_EQ(clicks.count(), 1);
}

TEST_F(ButtonTest, DrawStateDrawsOnlyItsOwnPaint)
{
    ASSERT_TRUE(button->LoadImage(stripPath));
    QImage canvas = MakeCanvas({40, 20}, kCanvas);
    QPainter painter(&canvas);
    // The owner's skin paint: the button paints over it by itself, so nothing is drawn here.
    button->DrawState(painter, 0, QRect(0, 0, 20, 10), false);
    EXPECT_EQ(canvas.pixelColor(5, 5), kCanvas);

    // With true the frame is drawn at the rectangle's top-left: pixel (2, 3) takes frame 1's
    // colour, while (1, 3), just left of the rectangle, keeps the canvas colour.
    button->DrawState(painter, 1, QRect(2, 3, 20, 10), true);
    EXPECT_EQ(canvas.pixelColor(2, 3), kFrameColours[1]);
    EXPECT_EQ(canvas.pixelColor(1, 3), kCanvas);

    button->setEnabled(false);
    // Disabled overrides the requested index, so frame 3 is drawn although frame 0 was asked for.
    button->DrawState(painter, 0, QRect(0, 0, 20, 10), true);
    EXPECT_EQ(canvas.pixelColor(0, 0), kFrameColours[3]);

    button->setEnabled(true);
    button->hide();
    button->DrawState(painter, 2, QRect(0, 0, 20, 10), true);
    // The pixel still holds frame 3's colour from the previous call instead of frame 2's, which
    // shows that a hidden button draws nothing.
    EXPECT_EQ(canvas.pixelColor(0, 0), kFrameColours[3]);
}

TEST_F(ButtonTest, PlacingNeedsALoadedStrip)
{
    // Before any strip has loaded, both placement calls leave the geometry set in SetUp unchanged.
    button->MoveTo(30, 40);
    button->MoveRightAligned(100, 5);
    EXPECT_EQ(button->geometry(), QRect(3, 4, 50, 30));

    EXPECT_FALSE(button->LoadImage(QString::fromStdString(dir.file("missing.png"))));
    button->MoveTo(30, 40);
    EXPECT_EQ(button->geometry(), QRect(3, 4, 50, 30));
    // A file that exists but holds text instead of image data must also fail to load.
    const QString notAPicture = QString::fromStdString(dir.write("text.png", "not a picture"));
    EXPECT_FALSE(button->LoadImage(notAPicture));

    ASSERT_TRUE(button->LoadImage(stripPath));
    // The size hint is one frame of the strip, 20 x 10, not the whole four-frame strip.
    EXPECT_EQ(button->sizeHint(), QSize(20, 10));
    button->MoveTo(30, 40);
    EXPECT_EQ(button->geometry(), QRect(30, 40, 20, 10));
    button->MoveRightAligned(100, 5);
    // MoveRightAligned puts the right edge at the given x, so the left edge is 100 - 20 = 80; y is
    // taken as given.
    EXPECT_EQ(button->geometry(), QRect(80, 5, 20, 10));
}

TEST_F(ButtonTest, WithoutStripDrawsNothing)
{
    EXPECT_FALSE(button->LoadImage(QString::fromStdString(dir.file("missing.png"))));
    QImage canvas = MakeCanvas({40, 20}, kCanvas);
    QPainter painter(&canvas);
    button->DrawState(painter, 0, QRect(0, 0, 20, 10), true);
    painter.end();
    EXPECT_EQ(canvas, MakeCanvas({40, 20}, kCanvas));
}

TEST_F(ButtonTest, FormatButtonStretchesItsFrameAndElidesTheCaption)
{
    // One frame per state, 40 wide: left edge 8, middle 12, right edge 20.
    QImage frame = MakeColumnBands({{8, QColor(200, 0, 0)}, {12, QColor(0, 200, 0)}, {20, QColor(0, 0, 200)}}, 24);
    // The strip is four copies of the same frame side by side, 160 = 4 x 40, so every state shows
    // the same three bands.
    QImage strip(160, 24, QImage::Format_ARGB32);
    QPainter stripPainter(&strip);
    for (int i = 0; i < 4; ++i)
        stripPainter.drawImage(40 * i, 0, frame);
    stripPainter.end();
    const QString path = SavePng(strip, QString::fromStdString(dir.file("format.png")));

    auto* format = new CFormatButton(QStringLiteral("Select Format"), &owner);
    // The caption starts as the default format text, not the text passed to the constructor.
    EXPECT_EQ(format->caption(), QStringLiteral("AVI MSMPEG4-V3(*.avi)"));
    ASSERT_TRUE(format->LoadImage(path));
    format->setGeometry(0, 50, 150, 24);
    format->show();

    const QImage shown = GrabWidget(format);
    EXPECT_EQ(shown.pixelColor(0, 2), QColor(200, 0, 0));
    EXPECT_EQ(shown.pixelColor(7, 2), QColor(200, 0, 0));
    EXPECT_EQ(shown.pixelColor(8, 2), QColor(0, 200, 0));
    // Stretched to 150 wide, the 8-pixel left edge and the 20-pixel right edge keep their widths.
    // The middle band fills columns 8 to 129, and the right edge starts at 150 - 20 = 130.
    EXPECT_EQ(shown.pixelColor(129, 2), QColor(0, 200, 0));
    EXPECT_EQ(shown.pixelColor(130, 2), QColor(0, 0, 200));
    EXPECT_EQ(shown.pixelColor(149, 2), QColor(0, 0, 200));
    // The caption is drawn in black from 5 pixels in.
    bool dark = false;
    for (int y = 5; y < 24 && !dark; ++y)
        for (int x = 5; x < 150 && !dark; ++x)
            dark = shown.pixelColor(x, y).value() < 60;
    EXPECT_TRUE(dark);

    const QString name = QStringLiteral("MP4 H.264");
    format->SetCaption(name);
    EXPECT_EQ(format->DisplayedCaption(), name);
    const QString longName = QStringLiteral("Matroska video with H.265 and AAC audio, high quality for large screens");
    format->SetCaption(longName);
    const QString shownCaption = format->DisplayedCaption();
    // An elided caption ends in the single ellipsis character U+2026, and dropping that character
    // must leave a prefix of the full text.
    EXPECT_TRUE(shownCaption.endsWith(QChar(0x2026))) << shownCaption.toStdString();
    EXPECT_TRUE(longName.startsWith(shownCaption.chopped(1)));
    // Widening the button leaves room for the whole name, showing that elision follows the current
    // width rather than being fixed when the caption was set.
    format->resize(600, 24);
    EXPECT_EQ(format->DisplayedCaption(), longName);
}

}  // namespace
