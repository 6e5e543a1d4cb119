/*
 * Checks the skin set the generator draws: every picture the skin table lists, at its size, kind
 * and frame count, and the menu icons the format table names. SetUpTestSuite generates the set
 * once into a temporary folder, and the fixture tests read their files from there. The SkinTable
 * tests read only the table's rows. Each SkinFileSpec row gives a file's frame size, frame count,
 * kind (a 24-bit BMP or a PNG strip with alpha) and the key the controls use to cut or mask it.
 * The last test checks the same set in the program folder the build lays out.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSet>
#include <cstdlib>

#include "engine/catalogue_xml.h"
#include "skin/format_icons.h"
#include "skin/skin_generator.h"
#include "skin/skin_table.h"
#include "tests/support/temp_dir.h"

namespace {

// The format table's path comes from the build as the QVC_FORMAT_TABLE definition.
const QString kFormatTable = QStringLiteral(QVC_FORMAT_TABLE);

// Bits per pixel of a BMP file, 0 when it is none.
int BmpBitsPerPixel(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    // The 14-byte file header is followed by the info header, whose bit count is the 16-bit
    // little-endian value at file offsets 28 and 29. A file shorter than 30 bytes, or one without
    // the BM signature, counts as no BMP.
    const QByteArray header = file.read(30);
    if (header.size() < 30 || !header.startsWith("BM"))
        return 0;
    return static_cast<unsigned char>(header[28]) | (static_cast<unsigned char>(header[29]) << 8);
}

QImage Frame(const QImage& strip, const SkinFileSpec& spec, int index)
{
    // Frames lie side by side in a strip, so frame i starts at x = frameWidth * i. With 20-pixel
    // frames, frame 2 covers columns 40 to 59.
    return strip.copy(spec.frameWidth * index, 0, spec.frameWidth, spec.frameHeight);
}

const SkinFileSpec& Spec(const char* path)
{
    // Throwing instead of returning null turns a missing row into a test failure that names the
    // path, not a null dereference.
    const SkinFileSpec* spec = FindSkinFile(path);
    if (!spec)
        throw std::runtime_error(std::string("no table row for ") + path);
    return *spec;
}

class SkinSetTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Generating once per suite shares one folder across all the fixture tests, and each error
        // is reported as a failure. generated records whether the run succeeded, and the first
        // fixture test asserts it.
        dir = new TempDir;
        QStringList errors;
        generated = GenerateSkinSet(QString::fromStdString(dir->path()), kFormatTable, errors);
        for (const QString& error : errors)
            ADD_FAILURE() << error.toStdString();
    }
    static void TearDownTestSuite()
    {
        delete dir;
        dir = nullptr;
    }
    static QString Path(const QString& relative)
    {
        // Resolves a path relative to the generated set's folder.
        return QDir(QString::fromStdString(dir->path())).filePath(relative);
    }
    static QString Path(const char* relative) { return Path(QString::fromUtf8(relative)); }

    static TempDir* dir;
    static bool generated;
};

TempDir* SkinSetTest::dir = nullptr;
bool SkinSetTest::generated = false;

TEST_F(SkinSetTest, EveryTableFileHasItsKindFramesAndSize)
{
    ASSERT_TRUE(generated);
    for (const SkinFileSpec& spec : SkinFiles()) {
        SCOPED_TRACE(spec.path);
        const QString path = Path(spec.path);
        const QImage image(path);
        ASSERT_FALSE(image.isNull());
        // A strip holds its frames side by side, so its width is frameWidth times the frame count
        // and its height is one frame.
        EXPECT_EQ(image.width(), spec.frameWidth * spec.frames);
        EXPECT_EQ(image.height(), spec.frameHeight);
        if (spec.kind == SkinKind::Bitmap) {
            EXPECT_TRUE(path.endsWith(".bmp"));
            EXPECT_EQ(BmpBitsPerPixel(path), 24);  // no palette, no alpha: key colours stay exact
            EXPECT_EQ(spec.frames, 1);
        } else {
            EXPECT_TRUE(path.endsWith(".png"));
            EXPECT_TRUE(image.hasAlphaChannel());
        }
    }
}

TEST_F(SkinSetTest, ButtonStatesLookDifferent)
{
    for (const SkinFileSpec& spec : SkinFiles()) {
        // Only four-frame strips are buttons with separate states. Each of frames 1 to 3 must
        // differ from frame 0.
        if (spec.kind != SkinKind::Strip || spec.frames != 4)
            continue;
        SCOPED_TRACE(spec.path);
        const QImage strip(Path(spec.path));
        const QImage normal = Frame(strip, spec, 0);
        for (int state = 1; state < 4; ++state)
            EXPECT_NE(Frame(strip, spec, state), normal) << "frame " << state;
        // Something shows in the normal state.
        bool visible = false;
        // Scans until the first pixel with alpha above 128, so a normal frame that is fully or
        // mostly transparent fails.
        for (int y = 0; y < normal.height() && !visible; ++y)
            for (int x = 0; x < normal.width() && !visible; ++x)
                visible = qAlpha(normal.pixel(x, y)) > 128;
        EXPECT_TRUE(visible);
    }
}

TEST_F(SkinSetTest, KeyColoursSitWhereTheControlsReadThem)
{
    for (const SkinFileSpec& spec : SkinFiles()) {
        SCOPED_TRACE(spec.path);
        // Converting to RGB32 makes every pixel opaque, so key colours compare without their
        // alpha.
        const QImage image = QImage(Path(spec.path)).convertToFormat(QImage::Format_RGB32);
        const QRgb centre = image.pixel(image.width() / 2, image.height() / 2);
        switch (spec.key) {
        case SkinKey::None:
            break;
        case SkinKey::SliceCaps:
            // A middle to tile between the caps, and a body that is not all key.
            EXPECT_GT(spec.frameWidth, spec.leftCap + spec.rightCap);
            EXPECT_NE(centre, qRgb(192, 192, 192));
            break;
        case SkinKey::TopLeftPixel: {
            // The key is whatever colour the top-left pixel has. The bottom-right corner must
            // repeat it, and the centre must differ from it.
            const QRgb key = image.pixel(0, 0);
            EXPECT_NE(centre, key);
            EXPECT_EQ(image.pixel(image.width() - 1, image.height() - 1), key);
            break;
        }
        case SkinKey::MagentaEdges: {
            // Two halves; magenta only in each half's edge columns, which are not stretched.
            ASSERT_EQ(spec.frameWidth % 2, 0);
            const int half = spec.frameWidth / 2;
            EXPECT_GT(half, spec.leftCap + spec.rightCap);
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    // The frame width is even and half of it divides it, so x % half gives the
                    // column within its own half for every frame of the strip.
                    const int column = x % half;
                    if (image.pixel(x, y) == qRgb(255, 0, 255)) {
                        EXPECT_TRUE(column < spec.leftCap || column >= half - spec.rightCap) << x << "," << y;
                    }
                }
            break;
        }
        }
    }
}

TEST(SkinTable, NamesAreTheOnesTheWindowsLoad)
{
    // Spelled as the windows spell them, capitals and all.
    for (const char* path :
         {"images/list_hearder.bmp", "images/trake_slider.bmp", "images/trake_slider1.bmp", "images/button_Camera.png",
          "images/Tab_button.bmp", "images/button_Apply.png", "images/PlayTimeBackground.bmp",
          "images/Progress_background.bmp", "images/Setting_background.bmp", "images/player_backgnd.bmp",
          "images/slider_effect/slider_play_progress_active.bmp", "menu_ico/menu_background_sub.bmp"})
        EXPECT_NE(FindSkinFile(path), nullptr) << path;
    // Each listed name must have a row. The set then catches any path that appears twice in the
    // table.
    QSet<QString> seen;
    for (const SkinFileSpec& spec : SkinFiles()) {
        EXPECT_FALSE(seen.contains(QString::fromUtf8(spec.path))) << "listed twice: " << spec.path;
        seen.insert(QString::fromUtf8(spec.path));
    }
}

TEST(SkinTable, SizesFitTheLayouts)
{
    // Window backgrounds and bands at the windows' sizes.
    const struct {
        const char* path;
        int width, height;
    } windows[] = {
        {"images/Progress_background.bmp", 537, 414},
        {"images/Setting_background.bmp", 563, 440},
        {"images/about_background.bmp", 450, 330},
        {"images/loadfile_background.bmp", 380, 59},
        {"images/player_backgnd.bmp", 289, 343},
        {"images/Top.bmp", 860, 130},
        {"images/Middle.bmp", 860, 363},
        {"images/Bottom.bmp", 860, 107},
    };
    for (const auto& window : windows) {
        EXPECT_EQ(Spec(window.path).frameWidth, window.width) << window.path;
        EXPECT_EQ(Spec(window.path).frameHeight, window.height) << window.path;
    }
    // The edit dialog takes the top bitmap's width and both heights: 750 x 500 with the top band
    // over rows 0-326.
    EXPECT_EQ(Spec("images/edit_top.bmp").frameWidth, Spec("images/edit_bottom.bmp").frameWidth);
    EXPECT_EQ(Spec("images/edit_top.bmp").frameHeight, 326);
    EXPECT_EQ(Spec("images/edit_top.bmp").frameHeight + Spec("images/edit_bottom.bmp").frameHeight, 500);
    EXPECT_GE(Spec("images/edit_top.bmp").frameWidth, 737);

    // Player: the slider keeps its channel's size (panel width - 30), the thumb stands 3 pixels
    // down in it, and four buttons 20 apart from x = 55 fit the panel above its bottom.
    const SkinFileSpec& channel = Spec("images/trake_slider.bmp");
    EXPECT_EQ(channel.frameWidth, 289 - 30);
    EXPECT_EQ(Spec("images/trake_slider1.bmp").frameWidth, channel.frameWidth);
    EXPECT_EQ(Spec("images/trake_slider1.bmp").frameHeight, channel.frameHeight);
    EXPECT_LE(3 + Spec("images/thumb.bmp").frameHeight, channel.frameHeight);
    EXPECT_EQ(Spec("images/thumb1.bmp").frameWidth, Spec("images/thumb.bmp").frameWidth);
    // Worked through: 55 plus four button widths plus three gaps of 20 must fit in 289, so a play
    // button is at most 43 wide. 67 minus the channel height must be at least 44, so the channel
    // is at most 23 high.
    const SkinFileSpec& play = Spec("images/button_play.png");
    EXPECT_LE(55 + 4 * play.frameWidth + 3 * 20, 289);
    EXPECT_LE(play.frameHeight, 44);
    EXPECT_GE(67 - channel.frameHeight, 44);  // the slider ends above the buttons

    // Edit dialog rows: Play, Pause and Stop at 21, 71 and 120; OK, Cancel and Apply 93 apart;
    // both trackbars take the thumb.
    EXPECT_LE(Spec("images/edit_button_play.png").frameWidth, 71 - 21);
    EXPECT_LE(Spec("images/edit_button_pause.png").frameWidth, 120 - 71);
    for (const char* path : {"images/button_ok.png", "images/button_cancel.png", "images/button_Apply.png"})
        EXPECT_LE(Spec(path).frameWidth, 93) << path;
    EXPECT_LE(Spec("images/slider_effect/thumb.png").frameHeight, 23);
    EXPECT_LE(Spec("images/slider_effect/slider_left_drag.bmp").frameHeight, 33);

    // Format button: 8 and 20 fixed columns around a middle; the main window gives it 24 rows.
    EXPECT_GT(Spec("images/button_format.png").frameWidth, 28);
    EXPECT_LE(Spec("images/button_format.png").frameHeight, 24);
    // Picker: category rows 30 high, the arrow centred in them, scroll buttons in the 30-row strips.
    EXPECT_EQ(Spec("menu_ico/menu_background.bmp").frameHeight, 30);
    EXPECT_EQ(Spec("menu_ico/img_arrow.png").frameHeight, 12);
    EXPECT_LE(Spec("menu_ico/img_arrow_down.png").frameHeight, 30 - 5);
    EXPECT_LE(kCategoryIconSize, 30);
    EXPECT_LE(kFormatIconSize, 45);
}

TEST_F(SkinSetTest, EveryIconTheFormatTableNamesExists)
{
    FormatCatalogue catalogue;
    // The same table the generator read is loaded here, so every icon it names is looked up in the
    // generated set.
    ASSERT_TRUE(LoadVideoFormats(catalogue, kFormatTable.toStdString()));
    ASSERT_FALSE(catalogue.categories.empty());
    // ASSERT_FALSE inside the lambda returns only from the lambda, so one missing icon still lets
    // the later icons be checked.
    auto check = [](const QString& path, int size) {
        const QImage icon(path);
        ASSERT_FALSE(icon.isNull()) << path.toStdString();
        EXPECT_EQ(icon.size(), QSize(size, size)) << path.toStdString();
        EXPECT_TRUE(icon.hasAlphaChannel()) << path.toStdString();
    };
    for (const FormatCategory& category : catalogue.categories) {
        check(Path(QString::fromStdString("menu_ico/" + category.ico)), kCategoryIconSize);
        for (const auto& [name, item] : category.items)
            check(Path(QString::fromStdString("menu_ico/sub/" + item.ico)), kFormatIconSize);
    }
    check(Path("menu_ico/default.png"), kCategoryIconSize);
    check(Path("menu_ico/sub/default.png"), kFormatIconSize);
}

TEST_F(SkinSetTest, IconsFollowATableThatChanges)
{
    TempDir other;
    // One item names its own icon and one does not. The second category and its item name no icon
    // at all.
    const std::string table = other.write("formats.xml", R"(<video_menu>
  <category name="Clips" description="" ico="cat_clips.png">
    <item name="Loop" description="" format="gif" ext="gif" vcodec="gif" acodec="" ico="fmt_loop.png"/>
    <item name="Plain" description="" format="avi" ext="avi" vcodec="mpeg4" acodec="mp2"/>
  </category>
  <category name="Bare" description="">
    <item name="Voice" description="" format="wav" ext="wav" vcodec="" acodec="pcm_s16le"/>
  </category>
</video_menu>)");
    QStringList errors;
    ASSERT_TRUE(GenerateSkinSet(QString::fromStdString(other.path()), QString::fromStdString(table), errors));
    const QDir folder(QString::fromStdString(other.path()));
    EXPECT_TRUE(folder.exists("menu_ico/cat_clips.png"));
    EXPECT_TRUE(folder.exists("menu_ico/sub/fmt_loop.png"));
    // A format without an icon takes its category's, which the picker also looks for in "sub".
    EXPECT_TRUE(folder.exists("menu_ico/sub/cat_clips.png"));
    EXPECT_TRUE(folder.exists("menu_ico/default.png"));
    EXPECT_TRUE(folder.exists("menu_ico/sub/default.png"));
}

TEST(SkinGenerator, UnreadableFormatTableFails)
{
    TempDir dir;
    QStringList errors;
    // Generation fails with one error naming the table, yet the pictures the skin table defines
    // are still written.
    EXPECT_FALSE(
        GenerateSkinSet(QString::fromStdString(dir.path()), QString::fromStdString(dir.file("none.xml")), errors));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains("none.xml"));
    // The table's own pictures are written all the same.
    EXPECT_TRUE(QDir(QString::fromStdString(dir.path())).exists("images/Top.bmp"));
}

TEST(FormatIcons, StyleAndLabelFromTheFormat)
{
    struct Case {
        const char *ico, *format, *vcodec;
        MenuIconStyle style;
        const char* label;
    };
    // The cases show the label as the icon name's middle part in capitals, with an hd_ prefix
    // dropped: fmt_hd_mkv gives MKV. The style follows the words of the name, so shd stays
    // ordinary video.
    const Case cases[] = {
        {"fmt_mp3.png", "mp3", "", MenuIconStyle::Audio, "MP3"},
        {"fmt_dvd.png", "dvd", "mpeg2video", MenuIconStyle::Disc, "DVD"},
        {"fmt_svcd.png", "SVCD", "mpeg2video", MenuIconStyle::Disc, "SVCD"},
        {"fmt_phone.png", "mp4", "libx264", MenuIconStyle::Phone, "PHONE"},
        {"fmt_tablet.png", "mp4", "libx264", MenuIconStyle::Tablet, "TABLET"},
        {"fmt_hd_mkv.png", "matroska", "libx264", MenuIconStyle::HighDefinition, "MKV"},
        {"fmt_shd.png", "mp4", "libx264", MenuIconStyle::Video, "SHD"},  // "hd" only as a word of its own
        {"fmt_avi.png", "avi", "mpeg4", MenuIconStyle::Video, "AVI"},
    };
    for (const Case& c : cases) {
        FormatItem item;
        item.ico = c.ico;
        item.format = c.format;
        item.vcodec = c.vcodec;
        EXPECT_EQ(FormatIconStyle(item), c.style) << c.ico;
        EXPECT_EQ(FormatIconLabel(c.ico), QString::fromUtf8(c.label)) << c.ico;
    }
}

TEST(ProgramFolder, TheBuildLaysOutTheWholeSet)
{
    // Uses the same program-folder variable as the help-file test. Every table file, and every
    // menu icon that CollectMenuIcons lists for the format table, must lie there under its folder.
    const char* program = std::getenv("QVC_PROGRAM_DIR");
    ASSERT_NE(program, nullptr);
    const QDir folder(QString::fromLocal8Bit(program));
    for (const SkinFileSpec& spec : SkinFiles())
        EXPECT_TRUE(folder.exists(QString::fromUtf8(spec.path))) << spec.path;
    FormatCatalogue catalogue;
    ASSERT_TRUE(LoadVideoFormats(catalogue, kFormatTable.toStdString()));
    for (const MenuIcon& icon : CollectMenuIcons(catalogue))
        EXPECT_TRUE(folder.exists(QString::fromStdString(icon.folder + "/" + icon.name))) << icon.name;
}

}  // namespace
