// The text watermark's picture: font mapping, measuring and rendering.

#include <gtest/gtest.h>

#include <QFontInfo>

#include "edit/pages/watermark_bitmaps.h"
#include "edit/pages/watermark_text.h"

namespace {

// Negative heights are character heights in pixels; the default of -48 serves the rendering tests.
WatermarkFont Sans(int height = -48)
{
    WatermarkFont font;
    font.face = "DejaVu Sans";
    font.height = height;
    font.weight = 400;
    return font;
}

// Counts only fully opaque pixels, so smoothed edge pixels are left out.
int OpaquePixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) == 255;
    }
    return count;
}

}  // namespace

TEST(WatermarkText, FontFieldsMapToPixelSizedFont)
{
    WatermarkFont font = Sans(-30);
    font.weight = 700;
    font.italic = true;
    font.underline = true;
    font.strike_out = true;
    const QFont made = MakeWatermarkFont(font);
    EXPECT_EQ(made.family(), QStringLiteral("DejaVu Sans"));
    // A negative height maps to its magnitude as the pixel size, and weight 700 maps to
    // QFont::Bold.
    EXPECT_EQ(made.pixelSize(), 30);
    EXPECT_EQ(made.weight(), QFont::Bold);
    EXPECT_TRUE(made.italic());
    EXPECT_TRUE(made.underline());
    EXPECT_TRUE(made.strikeOut());

    // A cell height includes the leading: the characters come out smaller.
    const int cell = MakeWatermarkFont(Sans(30)).pixelSize();
    EXPECT_LT(cell, 30);
    EXPECT_GT(cell, 20);
    // A height of zero still yields a positive size, and a height near the int minimum is capped
    // at four times kMaxPictureSide.
    EXPECT_GT(MakeWatermarkFont(Sans(0)).pixelSize(), 0);
    // An absurd height does not reach the renderer as such.
    EXPECT_LE(MakeWatermarkFont(Sans(-2000000000)).pixelSize(), 4 * kMaxPictureSide);
}

TEST(WatermarkText, DialogFontRoundTripsAtNinetySixPixelsPerInch)
{
    WatermarkFont font = Sans(-48);
    font.weight = 700;
    font.italic = true;
    // At 96 pixels per inch, 48 px is 48 × 72 / 96 = 36 pt; a stored point size is shown as given,
    // and with 0 instead, -24 px gives 24 × 72 / 96 = 18 pt.
    const QFont shown = WatermarkDialogFont(font, 36);
    EXPECT_EQ(shown.pointSize(), 36);
    EXPECT_EQ(WatermarkPointSize(shown), 36);
    const WatermarkFont back = WatermarkFontFromDialog(shown);
    EXPECT_EQ(back.face, "DejaVu Sans");
    // Converting back yields the pixel height again, -48, along with only the flags that were set.
    EXPECT_EQ(back.height, -48);
    EXPECT_EQ(back.weight, 700);
    EXPECT_TRUE(back.italic);
    EXPECT_FALSE(back.underline);
    // Without a stored point size the dialog starts from the height.
    EXPECT_EQ(WatermarkDialogFont(Sans(-24), 0).pointSize(), 18);
}

TEST(WatermarkText, RenderHasTheMeasuredSizeTransparentCornersAndTheColour)
{
    const WatermarkFont font = Sans();
    const QSize size = MeasureWatermarkText(font, QStringLiteral("abc"));
    // With a 48 px font, three letters are wider than 48 px, and one line is at least 48 but under
    // 96 px tall.
    EXPECT_GT(size.width(), 48);
    EXPECT_GE(size.height(), 48);
    EXPECT_LT(size.height(), 96);

    const RgbColor color{200, 30, 90};
    const QImage image = RenderWatermarkText(font, QStringLiteral("abc"), color, size);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), size);
    EXPECT_EQ(image.format(), QImage::Format_ARGB32);
    for (QPoint corner : {QPoint(0, 0), QPoint(size.width() - 1, 0), QPoint(0, size.height() - 1),
                          QPoint(size.width() - 1, size.height() - 1)})
        EXPECT_EQ(qAlpha(image.pixel(corner)), 0) << corner.x() << "," << corner.y();
    EXPECT_GT(OpaquePixels(image), 100);
    bool partial = false;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // Every pixel, transparent ones included, carries the exact colour and only alpha
            // varies, so the picture is not premultiplied.
            ASSERT_EQ(qRgb(qRed(pixel), qGreen(pixel), qBlue(pixel)), qRgb(200, 30, 90)) << x << "," << y;
            partial = partial || (qAlpha(pixel) > 0 && qAlpha(pixel) < 255);
        }
    }
    EXPECT_TRUE(partial) << "edges are smoothed";
}

TEST(WatermarkText, SeveralLinesAreTallerAndAsWideAsTheWidest)
{
    const WatermarkFont font = Sans(-20);
    const QSize one = MeasureWatermarkText(font, QStringLiteral("watermark"));
    const QSize two = MeasureWatermarkText(font, QStringLiteral("watermark\nwm"));
    EXPECT_EQ(two.width(), one.width());
    // Two lines need at least twice one line's height, less 2 px of slack, and the width is that
    // of the widest line.
    EXPECT_GE(two.height(), 2 * one.height() - 2);

    // The second line is drawn: ink in the lower half too.
    const QImage image = RenderWatermarkText(font, QStringLiteral("watermark\nwm"), RgbColor{}, two);
    ASSERT_FALSE(image.isNull());
    // The copied strip starts just below the middle, so opaque pixels there come from the second
    // line.
    EXPECT_GT(OpaquePixels(image.copy(0, two.height() / 2 + 1, two.width(), two.height() / 2 - 1)), 10);
}

TEST(WatermarkText, EmptyTextTakesNoRoomAndRendersNothing)
{
    EXPECT_EQ(MeasureWatermarkText(Sans(), QString()), QSize(0, 0));
    // Empty text and a zero width each give a null image rather than a blank one.
    EXPECT_TRUE(RenderWatermarkText(Sans(), QString(), RgbColor{}, QSize(10, 10)).isNull());
    EXPECT_TRUE(RenderWatermarkText(Sans(), QStringLiteral("a"), RgbColor{}, QSize(0, 10)).isNull());
}

TEST(WatermarkText, HugeTextIsCapped)
{
    const QString text(20000, QLatin1Char('W'));
    const QSize size = MeasureWatermarkText(Sans(-100), text);
    // 20000 letters at 100 px would be far wider than allowed, so the width comes out exactly
    // kMaxPictureSide.
    EXPECT_EQ(size.width(), kMaxPictureSide);
    EXPECT_LE(size.height(), kMaxPictureSide);
}
