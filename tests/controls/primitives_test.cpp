#include <gtest/gtest.h>

#include <QPainter>

#include "controls/image_encoder.h"
#include "controls/image_strip.h"
#include "controls/mem_dc.h"
#include "controls/skin_bitmap.h"
#include "controls/three_slice.h"
#include "tests/controls/test_images.h"
#include "tests/support/temp_dir.h"

namespace {

const QColor kCanvas(10, 20, 30);
const QColor kKey(192, 192, 192);
const QColor kRed(200, 0, 0);
const QColor kGreen(0, 200, 0);
const QColor kYellow(220, 220, 0);
const QColor kBlue(0, 0, 200);
const QColor kPurple(120, 0, 120);

SkinBitmap Bitmap(const QImage& image)
{
    SkinBitmap bitmap;
    bitmap.setImage(image);
    return bitmap;
}

// The colours of row y from x = 0 to width - 1, one letter per pixel.
std::string Row(const QImage& image, int y, int width)
{
    std::string row;
    for (int x = 0; x < width; ++x) {
        const QColor c = image.pixelColor(x, y);
        if (c.rgb() == kRed.rgb())
            row += 'R';
        else if (c.rgb() == kGreen.rgb())
            row += 'G';
        else if (c.rgb() == kYellow.rgb())
            row += 'Y';
        else if (c.rgb() == kBlue.rgb())
            row += 'B';
        else if (c.rgb() == kPurple.rgb())
            row += 'P';
        else if (c.rgb() == kKey.rgb())
            row += 'K';
        else if (c.rgb() == kCanvas.rgb())
            row += '.';
        else
            row += '?';
    }
    return row;
}

std::string Column(const QImage& image, int x, int height)
{
    return Row(image.transformed(QTransform().rotate(-90)).mirrored(false, true), x, height);
}

// Left cap 4 (R, with a key column at 1), middle 6 (3 G, 3 Y), right cap 5 (B, key at the last).
SkinBitmap HorizontalSkin()
{
    QImage image = MakeColumnBands({{1, kRed}, {1, kKey}, {2, kRed}, {3, kGreen}, {3, kYellow}, {4, kBlue}, {1, kKey}},
                                   3);
    return Bitmap(image);
}

TEST(DrawBitmap3SliceH, Table)
{
    const SkinBitmap skin = HorizontalSkin();
    struct Case {
        int width;
        const char* row;  // 24 pixels of the canvas after drawing at x = 0
    };
    const Case cases[] = {
        {3, "R.R....................."},   // narrower than the left cap: its first columns only
        {4, "R.RR...................."},   // exactly the left cap
        {9, "R.RRBBBB................"},   // both caps, no middle; the right cap's key stays
        {10, "R.RRGBBBB..............."},  // a middle of one column: the first tile cut to 1
        {15, "R.RRGGGYYYBBBB.........."},  // one whole tile
        {23, "R.RRGGGYYYGGGYYYGGBBBB.."},  // a last tile cut to 2, not squeezed
        {6, "R.RRB..................."},   // room for 2 right-cap columns: its last two, key included
    };
    for (const Case& c : cases) {
        QImage canvas = MakeCanvas({24, 6}, kCanvas);
        QPainter painter(&canvas);
        DrawBitmap3SliceH(skin, QRect(0, 0, c.width, 6), painter, 4, 5);
        painter.end();
        // The right cap's key column is its last: the row ends in the canvas colour there.
        std::string expected = c.row;
        if (c.width >= 9)
            expected[c.width - 1] = '.';
        EXPECT_EQ(Row(canvas, 0, 24), expected) << "width " << c.width;
        EXPECT_EQ(Row(canvas, 5, 24), expected) << "stretched to the height, width " << c.width;
    }
}

TEST(DrawBitmap3SliceH, EndsForBitmapsWithoutMiddle)
{
    // Bitmap exactly as wide as its caps (middle 0) and one narrower than them.
    const SkinBitmap noMiddle = Bitmap(MakeColumnBands({{4, kRed}, {5, kBlue}}, 2));
    const SkinBitmap narrow = Bitmap(MakeColumnBands({{3, kPurple}}, 2));
    QImage canvas = MakeCanvas({30, 2}, kCanvas);
    QPainter painter(&canvas);
    DrawBitmap3SliceH(noMiddle, QRect(0, 0, 30, 2), painter, 4, 5);
    painter.end();
    EXPECT_EQ(Row(canvas, 0, 30), "RRRR" + std::string(21, '.') + "BBBBB");

    canvas = MakeCanvas({30, 2}, kCanvas);
    painter.begin(&canvas);
    DrawBitmap3SliceH(narrow, QRect(0, 0, 30, 2), painter, 20, 20);
    DrawBitmap3SliceH(SkinBitmap(), QRect(0, 0, 30, 2), painter, 4, 5);
    painter.end();
    EXPECT_EQ(Row(canvas, 0, 30).substr(0, 3), "PPP");
}

TEST(DrawBitmap3SliceV, CapsStretchMiddleTilesUnkeyed)
{
    // Top 20 rows red with a key row, middle 10 (5 G + 5 K unkeyed), bottom 20 blue.
    const QImage image = MakeRowBands({{2, kRed}, {1, kKey}, {17, kRed}, {5, kGreen}, {5, kKey}, {20, kBlue}}, 4);
    const SkinBitmap skin = Bitmap(image);
    QImage canvas = MakeCanvas({8, 70}, kCanvas);
    QPainter painter(&canvas);
    DrawBitmap3SliceV(QRect(0, 0, 8, 63), painter, skin);
    painter.end();
    const std::string expected =
        "RR.RRRRRRRRRRRRRRRRR"
        "GGGGGKKKKKGGGGGKKKKKGGG"
        "BBBBBBBBBBBBBBBBBBBB"
        ".......";
    EXPECT_EQ(Column(canvas, 0, 70), expected);
    EXPECT_EQ(Row(canvas, 0, 8), "RRRRRRRR");   // the caps are stretched to the width
    EXPECT_EQ(Row(canvas, 22, 8), "GGGG....");  // the middle is not: the bitmap is 4 wide
}

TEST(DrawBitmap3SliceV, EndsForBitmapsWithoutMiddle)
{
    const SkinBitmap noMiddle = Bitmap(MakeRowBands({{20, kRed}, {20, kBlue}}, 2));
    QImage canvas = MakeCanvas({2, 60}, kCanvas);
    QPainter painter(&canvas);
    DrawBitmap3SliceV(QRect(0, 0, 2, 60), painter, noMiddle);
    painter.end();
    EXPECT_EQ(Column(canvas, 0, 60), std::string(20, 'R') + std::string(20, '.') + std::string(20, 'B'));
}

TEST(SkinBitmap, KeyedCopyHidesOnlyTheKey)
{
    const QImage keyed = MakeColourKeyedCopy(MakeColumnBands({{1, kKey}, {1, kRed}, {1, QColor(192, 192, 193)}}, 1),
                                             kSkinColourKey);
    EXPECT_EQ(qAlpha(keyed.pixel(0, 0)), 0);
    EXPECT_EQ(keyed.pixelColor(1, 0), kRed);
    EXPECT_EQ(qAlpha(keyed.pixel(2, 0)), 255);
}

TEST(LoadBitmapFromFile, FailureKeepsTheOldBitmap)
{
    TempDir dir;
    const QString good = SaveBmp(MakeColumnBands({{2, kRed}, {3, kBlue}}, 4),
                                 QString::fromStdString(dir.file("good.bmp")));
    const QString pngInDisguise = SavePng(MakeCanvas({7, 7}, kGreen), QString::fromStdString(dir.file("fake.bmp")));

    SkinBitmap bitmap;
    ASSERT_TRUE(LoadBitmapFromFile(good, bitmap));
    EXPECT_EQ(bitmap.size(), QSize(5, 4));
    EXPECT_EQ(bitmap.image().pixelColor(4, 3), kBlue);

    EXPECT_FALSE(LoadBitmapFromFile(QString::fromStdString(dir.file("missing.bmp")), bitmap));
    EXPECT_FALSE(LoadBitmapFromFile(pngInDisguise, bitmap));  // read as what its name says
    EXPECT_EQ(bitmap.size(), QSize(5, 4));
    EXPECT_EQ(bitmap.image().pixelColor(0, 0), kRed);
}

TEST(StretchBitmapToRect, WholeBitmapWithoutSmoothing)
{
    const SkinBitmap bitmap = Bitmap(MakeColumnBands({{1, kRed}, {1, kBlue}}, 1));
    QImage canvas = MakeCanvas({12, 3}, kCanvas);
    QPainter painter(&canvas);
    StretchBitmapToRect(QRect(1, 1, 10, 1), painter, bitmap);
    StretchBitmapToRect(QRect(0, 0, 12, 3), painter, SkinBitmap());
    painter.end();
    EXPECT_EQ(Row(canvas, 0, 12), "............");
    EXPECT_EQ(Row(canvas, 1, 12), ".RRRRRBBBBB.");
}

class ImageStripTest : public ::testing::Test {
protected:
    QString Save(const QImage& image, const char* name)
    {
        return SavePng(image, QString::fromStdString(dir.file(name)));
    }
    TempDir dir;
};

TEST_F(ImageStripTest, FrameSizeAndFrameChoice)
{
    ImageStrip strip;
    EXPECT_EQ(strip.GetFrameSize(), QSize(0, 0));
    ASSERT_TRUE(strip.Load(Save(MakeStripImage({kRed, kGreen, kBlue, kPurple}, {10, 8}), "s.png"), 4));
    EXPECT_EQ(strip.GetFrameSize(), QSize(10, 8));

    QImage canvas = MakeCanvas({50, 10}, kCanvas);
    QPainter painter(&canvas);
    strip.DrawFrame(painter, 2, 1, 2);
    strip.DrawFrame(painter, 20, 1, 4);  // not below the frame count: nothing
    strip.DrawFrame(painter, 20, 1, -1);
    painter.end();
    EXPECT_EQ(Row(canvas, 1, 24), "..BBBBBBBBBB............");
    EXPECT_EQ(Row(canvas, 9, 3), "...");  // natural height: 8 rows from y = 1

    // Frame width is the whole-pixel share of the width.
    ASSERT_TRUE(strip.Load(Save(MakeCanvas({43, 5}, kRed), "odd.png"), 4));
    EXPECT_EQ(strip.GetFrameSize(), QSize(10, 5));
    strip.Release();
    EXPECT_FALSE(strip.HasImage());
    EXPECT_EQ(strip.GetFrameSize(), QSize(0, 0));
}

TEST_F(ImageStripTest, MissingFileLoadsAsNothing)
{
    ImageStrip strip;
    EXPECT_TRUE(strip.Load(QString::fromStdString(dir.file("missing.png")), 4));
    EXPECT_FALSE(strip.HasImage());
    EXPECT_EQ(strip.GetFrameSize(), QSize(0, 0));
    QImage canvas = MakeCanvas({8, 8}, kCanvas);
    QPainter painter(&canvas);
    strip.DrawFrame(painter, 0, 0, 0);
    strip.DrawFrame3Slice(painter, 0, QRect(0, 0, 8, 8));
    painter.end();
    EXPECT_EQ(canvas, MakeCanvas({8, 8}, kCanvas));
}

TEST_F(ImageStripTest, AlphaBlendsOverTheCanvas)
{
    QImage image(4, 2, QImage::Format_ARGB32);
    image.fill(QColor(255, 255, 255, 128));
    image.setPixelColor(3, 0, QColor(0, 0, 0, 0));  // frame 1, its second column
    ImageStrip strip;
    ASSERT_TRUE(strip.Load(Save(image, "alpha.png"), 2));
    QImage canvas = MakeCanvas({4, 2}, QColor(0, 0, 0));
    QPainter painter(&canvas);
    strip.DrawFrame(painter, 0, 0, 1);
    painter.end();
    EXPECT_NEAR(canvas.pixelColor(0, 0).red(), 128, 2);
    EXPECT_EQ(canvas.pixelColor(1, 0), QColor(0, 0, 0));
}

TEST_F(ImageStripTest, ThreeSliceFrame)
{
    // Two 40-pixel frames: left 8, middle 12, right 20, each frame its own colours.
    QImage image = MakeColumnBands({{8, kRed}, {12, kGreen}, {20, kBlue}, {8, kPurple}, {12, kYellow}, {20, kRed}}, 6);
    ImageStrip strip;
    ASSERT_TRUE(strip.Load(Save(image, "format.png"), 2));
    QImage canvas = MakeCanvas({104, 10}, kCanvas);
    QPainter painter(&canvas);
    strip.DrawFrame3Slice(painter, 0, QRect(2, 1, 100, 9));
    painter.end();
    EXPECT_EQ(Row(canvas, 1, 104), ".." + std::string(8, 'R') + std::string(72, 'G') + std::string(20, 'B') + "..");
    EXPECT_EQ(Row(canvas, 6, 4), "..RR");
    EXPECT_EQ(Row(canvas, 9, 104), std::string(104, '.'));  // the frame's height, not the rectangle's

    canvas = MakeCanvas({60, 6}, kCanvas);
    painter.begin(&canvas);
    strip.DrawFrame3Slice(painter, 1, QRect(0, 0, 60, 6));
    painter.end();
    EXPECT_EQ(Row(canvas, 0, 60), std::string(8, 'P') + std::string(32, 'Y') + std::string(20, 'R'));
}

TEST(FindImageEncoderClsid, ExactMimeTypeOnly)
{
    QByteArray format = "untouched";
    EXPECT_GE(FindImageEncoderClsid(QStringLiteral("image/png"), format), 0);
    EXPECT_EQ(format, "png");
    EXPECT_GE(FindImageEncoderClsid(QStringLiteral("image/bmp"), format), 0);
    EXPECT_EQ(format, "bmp");
    format = "untouched";
    EXPECT_EQ(FindImageEncoderClsid(QStringLiteral("IMAGE/PNG"), format), -1);
    EXPECT_EQ(FindImageEncoderClsid(QStringLiteral("image/png "), format), -1);
    EXPECT_EQ(format, "untouched");
}

TEST(CMemDCEx, DrawsOffScreenAndCopiesOnceAtTheEnd)
{
    QImage target = MakeCanvas({20, 20}, kCanvas);
    QPainter painter(&target);
    {
        CMemDCEx dc(QRect(5, 6, 10, 10), &painter);
        ASSERT_TRUE(dc.valid());
        dc.fillRect(0, 0, 2, 2, kRed);
        dc.fillRect(9, 9, 1, 1, kBlue);
        painter.end();
        EXPECT_EQ(target.pixelColor(5, 6), kCanvas);  // nothing reaches the target before the end
        painter.begin(&target);
    }
    painter.end();
    EXPECT_EQ(target.pixelColor(5, 6), kRed);
    EXPECT_EQ(target.pixelColor(6, 7), kRed);
    EXPECT_EQ(target.pixelColor(14, 15), kBlue);
    EXPECT_EQ(target.pixelColor(10, 10), kCanvas);  // unpainted buffer keeps the target's pixels

    painter.begin(&target);
    {
        CMemDCEx empty(QRect(0, 0, 0, 5), &painter);
        EXPECT_FALSE(empty.valid());
    }
    painter.end();
}

}  // namespace
