#include <gtest/gtest.h>

#include <sys/stat.h>
#include <QDir>
#include <QFile>
#include <optional>

#include "common/app_path.h"
#include "controls/image_strip.h"
#include "controls/skin_bitmap.h"
#include "controls/skin_picture_batch.h"
#include "tests/controls/test_images.h"
#include "tests/support/temp_dir.h"

namespace {

const QColor kRed(200, 0, 0);
const QColor kGreen(0, 200, 0);
const QColor kBlue(0, 0, 200);

// A program folder with pictures of distinct content, so that each taken picture shows which
// file it came from.
class SkinPictureBatchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir(QString::fromStdString(dir.path())).mkpath(QStringLiteral("images/sub"));
        SetAppPathOverride(dir.path());
        SaveBmp(MakeColumnBands({{3, kRed}, {2, kBlue}}, 4), Path("images/band.bmp"));
        SaveBmp(MakeCanvas({6, 2}, kGreen), Path("images/sub/other.bmp"));
        SavePng(MakeStripImage({kRed, kGreen, kBlue, kRed}, {5, 3}), Path("images/strip.png"));
        SavePng(MakeCanvas({2, 2}, kBlue), Path("images/Upper.PNG"));
        // Named BMP, holds a PNG: read as what its name says, it is no picture.
        SavePng(MakeCanvas({7, 7}, kGreen), Path("images/fake.bmp"));
        // A FIFO where a picture belongs: opened for reading it would wait for a writer forever.
        ASSERT_EQ(mkfifo(dir.file("images/pipe.bmp").c_str(), 0600), 0);
    }
    void TearDown() override { SetAppPathOverride(""); }

    QString Path(const char* relative) const { return QString::fromStdString(dir.file(relative)); }

    TempDir dir;
};

struct Read {
    const char* relative;
    QByteArray format;  // as the loader asks for it
    bool picture;       // whether the file gives one
};

// Prefetched, in another order than they are taken, one of them twice.
const QStringList kPrefetched{
    QStringLiteral("images/strip.png"),     QStringLiteral("images/band.bmp"),  QStringLiteral("images/missing.png"),
    QStringLiteral("images/sub/other.bmp"), QStringLiteral("images/Upper.PNG"), QStringLiteral("images/fake.bmp"),
    QStringLiteral("images/band.bmp"),      QStringLiteral("images/pipe.bmp"),
};
const Read kReads[] = {
    {"images/band.bmp", "bmp", true},     {"images/band.bmp", "BMP", true},  {"images/sub/other.bmp", "bmp", true},
    {"images/strip.png", "png", true},    {"images/Upper.PNG", "png", true}, {"images/fake.bmp", "bmp", false},
    {"images/missing.png", "png", false}, {"images/pipe.bmp", "bmp", false},
};

TEST_F(SkinPictureBatchTest, HandsOutEachPictureAsItsFileReadsUntilItEnds)
{
    std::vector<QImage> expected;
    for (const Read& read : kReads)
        expected.push_back(ReadSkinPicture(Path(read.relative), read.format));
    {
        SkinPictureBatch batch;
        batch.Prefetch(kPrefetched);
        for (size_t i = 0; i < std::size(kReads); ++i) {
            SCOPED_TRACE(kReads[i].relative);
            const std::optional<QImage> taken = batch.Take(Path(kReads[i].relative), kReads[i].format);
            ASSERT_TRUE(taken.has_value());
            EXPECT_EQ(!taken->isNull(), kReads[i].picture);
            EXPECT_EQ(*taken, expected[i]);
        }
        // Not prefetched, or not with that reader: the batch has nothing, and the loaders read the file.
        EXPECT_FALSE(batch.Take(Path("images/strip.png"), "bmp").has_value());
        EXPECT_FALSE(batch.Take(Path("images/other.png"), "png").has_value());

        // Decoded ahead: gone from the disk, the pictures are still handed out, as often as asked.
        for (const char* file : {"images/band.bmp", "images/strip.png", "images/sub/other.bmp", "images/Upper.PNG"})
            ASSERT_TRUE(QFile::remove(Path(file)));
        for (size_t i = 0; i < std::size(kReads); ++i) {
            SCOPED_TRACE(kReads[i].relative);
            EXPECT_EQ(TakeSkinPicture(Path(kReads[i].relative), kReads[i].format), expected[i]);
        }
    }
    // The batch has ended: the files are read again, and now there are none.
    for (const Read& read : kReads)
        EXPECT_TRUE(TakeSkinPicture(Path(read.relative), read.format).isNull()) << read.relative;
}

TEST_F(SkinPictureBatchTest, LoadersTakeThePicturesAndFailAsBeforeOnMissingOrUnreadableOnes)
{
    SkinPictureBatch batch;
    batch.Prefetch(kPrefetched);
    for (const Read& read : kReads)
        batch.Take(Path(read.relative), read.format);  // decoded by now
    for (const char* file : {"images/sub/other.bmp", "images/strip.png"})
        ASSERT_TRUE(QFile::remove(Path(file)));

    // What the loaders read is the batch's picture, not the file's.
    SkinBitmap bitmap;
    ASSERT_TRUE(LoadBitmapFromFile(Path("images/sub/other.bmp"), bitmap));
    EXPECT_EQ(bitmap.size(), QSize(6, 2));
    EXPECT_FALSE(LoadBitmapFromFile(Path("images/fake.bmp"), bitmap));
    EXPECT_FALSE(LoadBitmapFromFile(Path("images/missing.bmp"), bitmap));
    EXPECT_FALSE(LoadBitmapFromFile(Path("images/pipe.bmp"), bitmap));
    EXPECT_EQ(bitmap.size(), QSize(6, 2));  // a failed load keeps what the bitmap held
    EXPECT_EQ(bitmap.image().pixelColor(0, 0), kGreen);

    ImageStrip strip;
    ASSERT_TRUE(strip.Load(Path("images/strip.png"), 4));
    EXPECT_EQ(strip.GetFrameSize(), QSize(5, 3));
    EXPECT_EQ(strip.image().pixelColor(7, 1), kGreen);
    EXPECT_TRUE(strip.Load(Path("images/missing.png"), 4));
    EXPECT_FALSE(strip.HasImage());
}

TEST_F(SkinPictureBatchTest, AnInnerBatchGivesWayToTheOuterOneWhenItEnds)
{
    SkinPictureBatch outer;
    outer.Prefetch({QStringLiteral("images/band.bmp")});
    const QImage band = TakeSkinPicture(Path("images/band.bmp"), "bmp");
    ASSERT_FALSE(band.isNull());
    {
        SkinPictureBatch inner;
        inner.Prefetch({QStringLiteral("images/strip.png")});
        ASSERT_FALSE(TakeSkinPicture(Path("images/strip.png"), "png").isNull());
        ASSERT_TRUE(QFile::remove(Path("images/band.bmp")));
        ASSERT_TRUE(QFile::remove(Path("images/strip.png")));
        EXPECT_TRUE(TakeSkinPicture(Path("images/band.bmp"), "bmp").isNull());  // only the inner one is live
        EXPECT_FALSE(TakeSkinPicture(Path("images/strip.png"), "png").isNull());
    }
    EXPECT_EQ(TakeSkinPicture(Path("images/band.bmp"), "bmp"), band);
    EXPECT_TRUE(TakeSkinPicture(Path("images/strip.png"), "png").isNull());
}

}  // namespace
