// The watermark pictures: GUID names and the BMP with its mask, read back by pixels.

#include <gtest/gtest.h>

#include <QColor>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <filesystem>

#include <sys/stat.h>

#include "common/app_path.h"
#include "edit/pages/watermark_bitmaps.h"
#include "tests/support/fifo_guard.h"
#include "tests/support/temp_dir.h"

namespace {

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

bool Exists(const std::string& path)
{
    return std::filesystem::exists(path);
}

// The bits per pixel in a BMP's header.
int BmpBitsPerPixel(const std::string& path)
{
    // Reads the whole file; anything shorter than 30 bytes or without the "BM" signature gives 0.
    const std::string bytes = ReadWholeFile(path);
    if (bytes.size() < 30 || bytes.compare(0, 2, "BM") != 0)
        return 0;
    // The BMP info header keeps the bit count as a little-endian 16-bit value at byte offset 28,
    // so bytes 28 and 29 are joined low byte first.
    return static_cast<unsigned char>(bytes[28]) | static_cast<unsigned char>(bytes[29]) << 8;
}

// 4 x 2: the left half opaque red, the right half fully transparent blue, except the top-right
// pixel: half-transparent green.
QImage AlphaPicture()
{
    QImage image(4, 2, QImage::Format_ARGB32);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x)
            image.setPixel(x, y, x < 2 ? qRgba(255, 0, 0, 255) : qRgba(0, 0, 255, 0));
    }
    // Overrides one right-half pixel after the loop, so the picture holds three alpha levels: 255,
    // 0 and 128.
    image.setPixel(3, 0, qRgba(0, 200, 0, 128));
    return image;
}

}  // namespace

TEST(WatermarkBitmaps, GuidStringsAreFreshRegistryForms)
{
    // Two calls must give different strings, each an upper-case hex GUID in braces.
    const std::string first = NewGuidString();
    const std::string second = NewGuidString();
    const QRegularExpression form(
        QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"));
    EXPECT_TRUE(form.match(Q(first)).hasMatch()) << first;
    EXPECT_TRUE(form.match(Q(second)).hasMatch()) << second;
    EXPECT_NE(first, second);
}

TEST(WatermarkBitmaps, TempNamesLieInTheProgramFoldersTemp)
{
    TempDir dir;
    // Points the program folder at the temp dir so the names can be matched against it; the
    // override is cleared before the expectations so a failure does not leave it set.
    SetAppPathOverride(dir.path());
    const std::string png = NewTempImagePath(".png");
    const std::string bmp = NewTempImagePath(".bmp");
    SetAppPathOverride("");
    EXPECT_TRUE(
        QRegularExpression(
            QStringLiteral("^%1/temp/\\{[-0-9A-F]{36}\\}\\.png$").arg(QRegularExpression::escape(Q(dir.path()))))
            .match(Q(png))
            .hasMatch())
        << png;
    // Comparing the names without their four-character extensions shows each call draws a new GUID
    // rather than reusing one stem.
    EXPECT_NE(png.substr(0, png.size() - 4), bmp.substr(0, bmp.size() - 4));
}

TEST(WatermarkBitmaps, AlphaPictureGivesStraightBmpAndGreyMask)
{
    TempDir dir;
    const std::string source = dir.file("logo.png");
    ASSERT_TRUE(AlphaPicture().save(Q(source), "PNG"));
    const std::string bmp = dir.file("out.bmp");
    const std::string mask = dir.file("mask.bmp");

    bool bmpWritten = false;
    // The bool return reports the mask, and the out flag reports the colour BMP separately.
    EXPECT_TRUE(SaveImageAsBmpWithMask(mask, source, bmp, 4, 2, &bmpWritten));
    EXPECT_TRUE(bmpWritten);
    // Both files are written at 24 bits, with no alpha channel, so the transparency lives only in
    // the mask.
    EXPECT_EQ(BmpBitsPerPixel(bmp), 24);
    EXPECT_EQ(BmpBitsPerPixel(mask), 24);

    const QImage colours(Q(bmp));
    const QImage grey(Q(mask));
    ASSERT_EQ(colours.size(), QSize(4, 2));
    ASSERT_EQ(grey.size(), QSize(4, 2));
    EXPECT_EQ(colours.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(colours.pixel(1, 1), qRgb(255, 0, 0));
    // Straight, not darkened by its alpha.
    const QColor half = colours.pixelColor(3, 0);
    // Premultiplied storage would have halved green to about 100; the tolerance of 2 allows for
    // rounding.
    EXPECT_NEAR(half.green(), 200, 2);
    EXPECT_EQ(half.red(), 0);
    // White is opaque.
    EXPECT_EQ(grey.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(grey.pixel(2, 1), qRgb(0, 0, 0));
    // The mask's grey level equals the source alpha, 128 here.
    EXPECT_EQ(grey.pixel(3, 0), qRgb(128, 128, 128));
}

TEST(WatermarkBitmaps, ScalesToTheWatermarksSize)
{
    TempDir dir;
    const std::string source = dir.file("logo.png");
    ASSERT_TRUE(AlphaPicture().save(Q(source), "PNG"));
    const std::string bmp = dir.file("out.bmp");
    const std::string mask = dir.file("mask.bmp");
    ASSERT_TRUE(SaveImageAsBmpWithMask(mask, source, bmp, 40, 10));
    const QImage colours(Q(bmp));
    const QImage grey(Q(mask));
    EXPECT_EQ(colours.size(), QSize(40, 10));
    EXPECT_EQ(grey.size(), QSize(40, 10));
    // At a scale of 10, (2, 5) falls in the opaque red left half, and (28, 8) maps to source
    // column 2 of the bottom row, which is fully transparent, so its mask is black.
    EXPECT_EQ(colours.pixel(2, 5), qRgb(255, 0, 0));
    EXPECT_EQ(grey.pixel(2, 5), qRgb(255, 255, 255));
    EXPECT_EQ(grey.pixel(28, 8), qRgb(0, 0, 0));
}

TEST(WatermarkBitmaps, WhatEachSourceAndSizeWrites)
{
    TempDir dir;
    const std::string png = dir.file("alpha.png");
    ASSERT_TRUE(AlphaPicture().save(Q(png), "PNG"));
    const std::string jpeg = dir.file("photo.jpg");
    QImage photo(16, 8, QImage::Format_RGB32);
    photo.fill(qRgb(10, 120, 240));
    ASSERT_TRUE(photo.save(Q(jpeg), "JPEG"));
    const std::string opaquePng = dir.file("opaque.png");
    ASSERT_TRUE(photo.save(Q(opaquePng), "PNG"));
    // Has a picture's extension but text content, so only decoding can reject it.
    const std::string garbage = dir.write("broken.png", "this is no picture");

    struct Case {
        const char* name;
        std::string source;
        int width;
        int height;
        bool bmp;
        bool mask;
        QSize written;
    };
    // The return value is true only when a mask was written: sources without alpha write the
    // colour BMP alone and return false; unreadable or missing sources and non-positive sizes
    // write neither; a width of 1000000 is clipped to kMaxPictureSide while the height of 2 stays.
    const Case cases[] = {
        {"alpha png", png, 8, 4, true, true, QSize(8, 4)},
        {"jpeg has no alpha", jpeg, 8, 4, true, false, QSize(8, 4)},
        {"opaque png has no alpha", opaquePng, 16, 8, true, false, QSize(16, 8)},
        {"unreadable", garbage, 8, 4, false, false, QSize()},
        {"missing", dir.file("nowhere.png"), 8, 4, false, false, QSize()},
        {"width 0", png, 0, 4, false, false, QSize()},
        {"height 0", png, 8, 0, false, false, QSize()},
        {"negative", png, -8, 4, false, false, QSize()},
        {"absurd width is capped", jpeg, 1000000, 2, true, false, QSize(kMaxPictureSide, 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bmp = dir.file("out.bmp");
        const std::string mask = dir.file("mask.bmp");
        // Removes the previous case's output so Exists reports only what this call wrote.
        std::filesystem::remove(bmp);
        std::filesystem::remove(mask);
        // Starts the flag at the opposite of the expected value, so the check proves the call set
        // it.
        bool bmpWritten = !c.bmp;
        EXPECT_EQ(SaveImageAsBmpWithMask(mask, c.source, bmp, c.width, c.height, &bmpWritten), c.mask);
        EXPECT_EQ(bmpWritten, c.bmp);
        EXPECT_EQ(Exists(bmp), c.bmp);
        EXPECT_EQ(Exists(mask), c.mask);
        if (c.bmp) {
            EXPECT_EQ(QImage(Q(bmp)).size(), c.written);
        }
    }
}

TEST(WatermarkBitmaps, APipeOrFolderChosenAsThePictureIsRefusedWithoutWaiting)
{
    // Reading a FIFO would wait for a writer for good and hang the window; a folder holds nothing.
    TempDir dir;
    const std::string fifo = dir.file("picture.png");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string folder = dir.file("pictures.png");
    std::filesystem::create_directory(folder);
    for (const std::string& path : {fifo, folder}) {
        SCOPED_TRACE(path);
        FifoGuard guard(fifo);
        EXPECT_TRUE(ReadPictureFile(path).isNull());
        // The size reader gives an explicit 0 x 0 rather than an invalid QSize for such paths.
        EXPECT_EQ(PictureFileSize(path), QSize(0, 0));
        bool bmpWritten = true;
        EXPECT_FALSE(SaveImageAsBmpWithMask(dir.file("mask.bmp"), path, dir.file("out.bmp"), 8, 4, &bmpWritten));
        EXPECT_FALSE(bmpWritten);
        // The guard must report the FIFO never opened, on the folder pass as well.
        EXPECT_FALSE(guard.opened());
    }
    // A regular picture still reads through the same way.
    const std::string png = dir.file("alpha.png");
    ASSERT_TRUE(AlphaPicture().save(Q(png), "PNG"));
    EXPECT_EQ(ReadPictureFile(png).size(), AlphaPicture().size());
    EXPECT_EQ(PictureFileSize(png), AlphaPicture().size());
}

TEST(WatermarkBitmaps, UnwritableBmpWritesNothing)
{
    TempDir dir;
    const std::string png = dir.file("alpha.png");
    ASSERT_TRUE(AlphaPicture().save(Q(png), "PNG"));
    bool bmpWritten = true;
    // The BMP goes into a folder that does not exist; the test expects the flag false and no mask
    // either, so the mask is not written once the colour BMP fails.
    EXPECT_FALSE(SaveImageAsBmpWithMask(dir.file("mask.bmp"), png, dir.file("missing/out.bmp"), 4, 2, &bmpWritten));
    EXPECT_FALSE(bmpWritten);
    EXPECT_FALSE(Exists(dir.file("mask.bmp")));
}

TEST(WatermarkBitmaps, StoredFilesAreRemovedOnlyInsideTemp)
{
    TempDir dir;
    SetAppPathOverride(dir.path());
    std::filesystem::create_directory(dir.file("temp"));
    const std::string inside = dir.write("temp/{A}.bmp", "x");
    const std::string outside = dir.write("user.bmp", "x");
    // Lexically inside temp but resolving to user.bmp outside it, so it must survive like the
    // plain outside file.
    const std::string escaping = dir.file("temp/../user.bmp");
    RemoveStoredWatermarkFile(outside);
    RemoveStoredWatermarkFile(escaping);
    // Removing the outside and escaping paths before the inside one means the final check on
    // outside covers both refusals.
    RemoveStoredWatermarkFile(inside);
    SetAppPathOverride("");
    EXPECT_TRUE(Exists(outside));
    EXPECT_FALSE(Exists(inside));
}
