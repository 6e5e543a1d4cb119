/*
 * Tests the list controls by drawing them on images and reading pixels back. Progress cells with
 * text ending in a percent sign are drawn as framed bars. The header is painted from a skin bitmap
 * of separator and background bands. Per-cell tooltips follow the mouse, long tip texts are
 * wrapped, and rows handle check boxes, item data and pixel scrolling. Canvases are filled with
 * kCanvas first, so a pixel still in that colour shows that nothing was drawn there.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>

#include "controls/control_messages.h"
#include "controls/gui_font.h"
#include "controls/list_ctrl_tooltip.h"
#include "controls/progress_list_ctrl.h"
#include "tests/controls/test_images.h"
#include "tests/support/temp_dir.h"

namespace {

// A colour the controls are not given to draw, so an untouched pixel can be told apart from drawn
// ones.
const QColor kCanvas(10, 20, 30);
// The bar colour expected when no other colour is set; RowsAreSixteenPixels... sets its own.
const QColor kBar(255, 222, 0);

// A percent sign only counts as progress when nothing but a number and spaces comes before it.
// "45% done" is plain text, yet ProgressValue still reads 45 from it. "99.6%" truncates to 99, and
// "text%" reads 0. The bar is limited to 0..100, so 150 fills the bar and -20 leaves it empty.
TEST(ProgressCell, TextTable)
{
    struct Case {
        const char* text;
        bool progress;
        int value;
        int barWidth;  // filled pixels of a 100-pixel bar
    };
    const Case cases[] = {
        {"45%", true, 45, 45},   {"%", true, 0, 0},        {"5 %", true, 5, 5},    {"45% done", false, 45, 45},
        {"", false, 0, 0},       {"150%", true, 150, 100}, {"-20%", true, -20, 0}, {"  7 %", true, 7, 7},
        {"99.6%", true, 99, 99}, {"text%", true, 0, 0},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(IsProgressText(text), c.progress) << c.text;
        EXPECT_EQ(ProgressValue(text), c.value) << c.text;
        // ProgressBarRight returns the right edge of the filled part, so the left edge of 10 is
        // subtracted to get its width.
        EXPECT_EQ(ProgressBarRight(10, 100, c.value) - 10, c.barWidth) << c.text;
    }
    // Half of 33 is 16.5, which is rounded to 17 rather than cut to 16.
    EXPECT_EQ(ProgressBarRight(0, 33, 50), 17);  // rounded to the nearest pixel
}

// A list with check boxes and three columns, the progress column 106 pixels wide so that its bar
// is 100.
class ProgressListTest : public ::testing::Test {
protected:
    ProgressListTest()
    {
        list.resize(400, 200);
        list.SetCheckBoxes(true);
        list.InsertColumn(0, QStringLiteral("No"), Qt::AlignCenter, 60);
        list.InsertColumn(1, QStringLiteral("Progress"), Qt::AlignCenter, 106);
        list.InsertColumn(2, QStringLiteral("State"), Qt::AlignCenter, 100);
    }

    // One cell drawn onto a canvas: 106 x 30 at (0, 0), so that the bar inside is 100 wide.
    QImage DrawOne(const QString& text, bool selected)
    {
        // The canvas is 14 pixels wider than the cell, so pixels past the cell stay kCanvas and
        // show where drawing stops.
        QImage canvas = MakeCanvas({120, 30}, kCanvas);
        QPainter painter(&canvas);
        list.DrawCell(painter, QRect(0, 0, 106, 30), text, selected);
        return canvas;
    }

    CProgressListCtrlEx list;
};

// The frame runs from x 2 to 103 and y 1 to 28, and the bar area inside it from x 3 to 102. At 45%
// the filled part takes 45 pixels, x 3 to 47, and x 48 onward shows the background.
TEST_F(ProgressListTest, CellsEndingInPercentAreBars)
{
    // The frame is the cell less 2 pixels across and 1 down; the bar is inside it.
    const QImage bar = DrawOne(QStringLiteral("45%"), false);
    EXPECT_EQ(Pixel(bar, 2, 1), Name(Qt::black));
    EXPECT_EQ(Pixel(bar, 103, 28), Name(Qt::black));
    EXPECT_EQ(Pixel(bar, 1, 1), Name(kCanvas));
    EXPECT_EQ(Pixel(bar, 104, 5), Name(kCanvas));
    EXPECT_EQ(Pixel(bar, 3, 2), Name(kBar));
    EXPECT_EQ(Pixel(bar, 47, 2), Name(kBar));
    EXPECT_EQ(Pixel(bar, 48, 2), Name(list.colours().background));
    EXPECT_EQ(Pixel(bar, 102, 2), Name(list.colours().background));
    // The text is centred over the bar in the text colour.
    bool text = false;
    // Text is antialiased, so the test looks for any pixel exactly in the text colour in a box
    // around the cell centre (53, 15).
    for (int y = 8; y < 22 && !text; ++y)
        for (int x = 40; x < 66 && !text; ++x)
            text = bar.pixelColor(x, y) == list.colours().text;
    EXPECT_TRUE(text);

    // "%" reads 0: the frame is drawn and the bar area is all background.
    const QImage empty = DrawOne(QStringLiteral("%"), false);
    EXPECT_EQ(Pixel(empty, 2, 1), Name(Qt::black));
    EXPECT_EQ(Pixel(empty, 3, 2), Name(list.colours().background));

    // Above 100 the bar stops at the frame.
    const QImage over = DrawOne(QStringLiteral("150%"), false);
    // 150 is limited to 100, so the fill reaches x 102 and stops at the frame at x 103.
    EXPECT_EQ(Pixel(over, 102, 2), Name(kBar));
    EXPECT_EQ(Pixel(over, 103, 2), Name(Qt::black));
    EXPECT_EQ(Pixel(over, 104, 2), Name(kCanvas));

    // "5 %" fills 5 pixels, x 3 to 7.
    EXPECT_EQ(Pixel(DrawOne(QStringLiteral("5 %"), false), 7, 2), Name(kBar));
    EXPECT_EQ(Pixel(DrawOne(QStringLiteral("5 %"), false), 8, 2), Name(list.colours().background));

    // Words after the sign make a normal cell: no frame, no bar; an empty cell draws nothing.
    const QImage words = DrawOne(QStringLiteral("45% done"), false);
    EXPECT_EQ(Pixel(words, 2, 1), Name(kCanvas));
    EXPECT_EQ(Pixel(words, 3, 28), Name(kCanvas));
    // An empty cell leaves the canvas unchanged even when selected, so DrawCell paints no
    // selection background of its own.
    EXPECT_EQ(DrawOne(QString(), true), MakeCanvas({120, 30}, kCanvas));
}

// RemeasureItems gives every row 16 pixels, so row 1 begins at y 16. A selected row only shows the
// selection colour while focused or when selection is always shown. Even then, the bar inside the
// frame keeps the colour set by SetBarColor.
TEST_F(ProgressListTest, RowsAreSixteenPixelsAndSelectionKeepsTheBar)
{
    list.SetBarColor(QColor(125, 125, 255));
    for (int row = 0; row < 3; ++row) {
        ASSERT_EQ(list.InsertItem(row, QString::number(row + 1)), row);
        list.SetItemText(row, 1, QStringLiteral("45 %"));
        list.SetItemText(row, 2, QStringLiteral("Waiting"));
        list.SetCheck(row, true);
    }
    list.RemeasureItems();
    list.show();
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(list.rowHeight(row), 16) << row;
    EXPECT_EQ(list.visualRect(list.model()->index(1, 0)).top(), 16);

    list.selectRow(1);
    const QRect state = list.visualRect(list.model()->index(1, 2));
    const QRect progress = list.visualRect(list.model()->index(1, 1));
    // Without the focus a selected row looks like any other, unless the list always shows it.
    list.clearFocus();
    QImage shown = list.viewport()->grab().toImage();
    EXPECT_EQ(Pixel(shown, state.left() + 1, state.top() + 1), Name(list.colours().background));

    list.SetShowSelectionAlways(true);
    shown = list.viewport()->grab().toImage();
    EXPECT_EQ(Pixel(shown, state.left() + 1, state.top() + 1), Name(list.colours().selectedBackground));
    // The point one pixel inside the progress cell lies left of the frame, so it takes the
    // selection colour like the rest of the row.
    EXPECT_EQ(Pixel(shown, progress.left() + 1, progress.top() + 1), Name(list.colours().selectedBackground));
    // Inside the frame the bar and its empty part keep their colours.
    const int barLeft = progress.left() + 3;
    const int barTop = progress.top() + 2;
    EXPECT_EQ(Pixel(shown, barLeft, barTop), Name(QColor(125, 125, 255)));
    // right() - 3 is the last bar pixel, x 102 of the cell; at 45% that pixel is in the empty
    // part.
    EXPECT_EQ(Pixel(shown, progress.right() - 3, barTop), Name(list.colours().background));
    EXPECT_TRUE(list.GetCheck(1));
}

// The skin bitmap's pixel columns repeat 2 separator-coloured and then 10 background-coloured, and
// it is 20 high. The header fills with the background band and draws the separator band at the
// left edge of every column shown after the first. Column edges are at 0, 120 and 180, and the
// last column ends at 260.
TEST(HeaderCtrl, BackgroundSeparatorsAndTexts)
{
    TempDir dir;
    const QColor separator(200, 0, 0);
    const QColor background(90, 160, 220);
    const QString path = SaveBmp(MakeColumnBands({{2, separator}, {10, background}}, 20),
                                 QString::fromStdString(dir.file("list_hearder.bmp")));

    CListCtrlEx list;
    list.resize(400, 200);
    list.InsertColumn(0, QStringLiteral("Name"), Qt::AlignCenter, 120);
    list.InsertColumn(1, QStringLiteral("Duration"), Qt::AlignCenter, 60);
    list.InsertColumn(2, QStringLiteral("A heading far too long for its narrow column"), Qt::AlignLeft, 80);
    CHeaderCtrlEx* header = list.GetHeaderCtrl();
    list.show();

    // Nothing is drawn before a background is loaded: no texts either.
    QImage bare(header->size(), QImage::Format_ARGB32_Premultiplied);
    bare.fill(kCanvas);
    {
        QPainter painter(&bare);
        header->Draw(painter);
    }
    EXPECT_EQ(bare, MakeCanvas(header->size(), kCanvas));

    // A failed load returns false. A failure after a good load still keeps the loaded background.
    EXPECT_FALSE(header->LoadBackground(QString::fromStdString(dir.file("missing.bmp"))));
    ASSERT_TRUE(header->LoadBackground(path));
    EXPECT_FALSE(header->LoadBackground(QString::fromStdString(dir.file("missing.bmp"))));
    EXPECT_FALSE(header->background().isNull());

    QImage shown = header->viewport()->grab().toImage();
    // The bottom pixel row is read because the column text is drawn near the top.
    const int bottom = shown.height() - 1;
    EXPECT_EQ(Pixel(shown, 0, bottom), Name(background));
    EXPECT_EQ(Pixel(shown, 1, bottom), Name(background));
    for (int left : {120, 180}) {
        EXPECT_EQ(Pixel(shown, left, bottom), Name(separator)) << left;
        EXPECT_EQ(Pixel(shown, left + 1, bottom), Name(separator)) << left;
        EXPECT_EQ(Pixel(shown, left + 2, bottom), Name(background)) << left;
    }
    // x 260 is past the last column (120 + 60 + 80), and the background still fills it.
    EXPECT_EQ(Pixel(shown, 260, bottom), Name(background));

    // Texts are black, centred at the top of each column less 2 pixels, and cut to fit.
    auto darkColumns = [&](int from, int to) {
        int first = -1, last = -1;
        for (int x = from; x < to; ++x)
            for (int y = 0; y < shown.height(); ++y)
                if (shown.pixelColor(x, y).value() < 60) {
                    if (first < 0)
                        first = x;
                    last = x;
                }
        return std::pair{first, last};
    };
    // The name column is 120 wide; with 2 pixels left out at each edge, its text should centre on
    // x 60 within 2 pixels.
    const auto [nameLeft, nameRight] = darkColumns(2, 118);
    ASSERT_GE(nameLeft, 0);
    EXPECT_LE(std::abs((nameLeft + nameRight) / 2 - 60), 2);
    // The long heading is clipped to its column less the margins, x 182 to 257.
    const auto [longLeft, longRight] = darkColumns(182, 260);
    EXPECT_GE(longLeft, 182);
    EXPECT_LE(longRight, 257);

    // The column shown first has no separator, wherever it came from.
    header->moveSection(0, 2);
    shown = header->viewport()->grab().toImage();
    EXPECT_EQ(Pixel(shown, 0, bottom), Name(background));
    EXPECT_EQ(Pixel(shown, 60, bottom), Name(separator));
    EXPECT_EQ(Pixel(shown, 140, bottom), Name(separator));
}

// Two rows with a path in the first column and a duration in the second; the third column stays
// empty so that cells without text can be tried.
class ToolTipListTest : public ::testing::Test {
protected:
    ToolTipListTest()
    {
        list.resize(500, 200);
        list.SetCheckBoxes(true);
        list.InsertColumn(0, QStringLiteral("Name"), Qt::AlignCenter, 200);
        list.InsertColumn(1, QStringLiteral("Duration"), Qt::AlignCenter, 100);
        list.InsertColumn(2, QStringLiteral("Output File"), Qt::AlignCenter, 150);
        for (int row = 0; row < 2; ++row) {
            list.InsertItem(row, QStringLiteral("/home/user/Videos/holiday %1.mkv").arg(row));
            list.SetItemText(row, 1, QStringLiteral("00:01:3%1").arg(row));
        }
        list.show();
    }

    // The centre of a cell in viewport coordinates, moved dx pixels sideways so a point can stay
    // within the same cell.
    QPoint CellPoint(int row, int col, int dx = 0) const
    {
        const QRect cell = list.visualRect(list.model()->index(row, col));
        return {cell.center().x() + dx, cell.center().y()};
    }

    void MoveTo(const QPoint& point) { QTest::mouseMove(list.viewport(), point); }

    // The ToolTip help event is sent straight to the viewport instead of waiting for Qt's hover
    // delay, and the return value says whether a tip is now shown.
    bool AskForTip(const QPoint& point)
    {
        QHelpEvent help(QEvent::ToolTip, point, list.viewport()->mapToGlobal(point));
        QCoreApplication::sendEvent(list.viewport(), &help);
        return QToolTip::isVisible();
    }

    // A hidden tip fades out over time, so this polls every 20 ms up to the limit.
    static bool TipGoneWithin(int milliseconds)
    {
        QElapsedTimer timer;
        timer.start();
        while (QToolTip::isVisible() && timer.elapsed() < milliseconds)
            QTest::qWait(20);
        return !QToolTip::isVisible();
    }

    CListCtrl_ToolTip list;
};

// TipTextAt gives the cell's full text for a point over its text. It gives an empty string for an
// empty cell, for points below the rows, and over the check box at the first cell's left edge. A
// tip is only shown where TipTextAt has text.
TEST_F(ToolTipListTest, TipShowsTheCellTextOverItsText)
{
    EXPECT_EQ(list.TipTextAt(CellPoint(1, 0)), QStringLiteral("/home/user/Videos/holiday 1.mkv"));
    EXPECT_EQ(list.TipTextAt(CellPoint(0, 1)), QStringLiteral("00:01:30"));
    EXPECT_EQ(list.TipTextAt(CellPoint(0, 2)), QString()) << "empty cell";
    EXPECT_EQ(list.TipTextAt(QPoint(10, list.viewport()->height() - 5)), QString()) << "below the rows";
    // Over the check box of the first cell there is no tip.
    const QRect first = list.visualRect(list.model()->index(0, 0));
    EXPECT_EQ(list.TipTextAt(QPoint(first.left() + 8, first.center().y())), QString());

    EXPECT_FALSE(AskForTip(CellPoint(0, 2)));
    ASSERT_TRUE(AskForTip(CellPoint(0, 1)));
    EXPECT_EQ(QToolTip::text(), QStringLiteral("00:01:30"));
    QToolTip::hideText();
}

// lastItem and lastSubItem follow the cell under the mouse. Moving within one cell keeps the tip
// even after half a second. Entering another cell drops the tip, and leaving the rows resets both
// to -1.
TEST_F(ToolTipListTest, EachCellStartsItsOwnTip)
{
    MoveTo(CellPoint(0, 1));
    EXPECT_EQ(list.lastItem(), 0);
    EXPECT_EQ(list.lastSubItem(), 1);
    ASSERT_TRUE(AskForTip(CellPoint(0, 1)));

    // Within the same cell the tip stays; the next cell drops it (it fades out over a moment)
    // until that cell's own tip is asked for.
    MoveTo(CellPoint(0, 1, 10));
    QTest::qWait(500);
    EXPECT_TRUE(QToolTip::isVisible());
    MoveTo(CellPoint(1, 1));
    EXPECT_EQ(list.lastItem(), 1);
    EXPECT_TRUE(TipGoneWithin(2000));
    ASSERT_TRUE(AskForTip(CellPoint(1, 1)));
    EXPECT_EQ(QToolTip::text(), QStringLiteral("00:01:31"));

    MoveTo(QPoint(10, list.viewport()->height() - 5));
    EXPECT_EQ(list.lastItem(), -1);
    EXPECT_EQ(list.lastSubItem(), -1);
    EXPECT_TRUE(TipGoneWithin(2000));
}

// The list's window is made inactive first, and the mouse move alone must then bring up a tip
// within 5 seconds. Over the empty cell nothing appears within 1.5 seconds.
TEST_F(ToolTipListTest, TipsShowWhileTheWindowIsInactive)
{
    QWidget other;
    other.resize(200, 100);
    other.show();
    QApplication::setActiveWindow(&other);
    ASSERT_TRUE(QTest::qWaitFor([&] { return other.isActiveWindow(); }, 2000));
    ASSERT_FALSE(list.isActiveWindow());
    QToolTip::hideText();
    ASSERT_TRUE(TipGoneWithin(2000));

    MoveTo(CellPoint(0, 1));
    ASSERT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 5000));
    EXPECT_EQ(QToolTip::text(), QStringLiteral("00:01:30"));
    QToolTip::hideText();
    EXPECT_TRUE(TipGoneWithin(2000));

    // An empty cell has no tip there either.
    MoveTo(CellPoint(0, 2));
    QTest::qWait(1500);
    EXPECT_FALSE(QToolTip::isVisible());
}

// Each wrapped line fits kTipMaxWidth. Taking out newlines and spaces leaves the path less its
// spaces, so wrapping only breaks lines and loses no other character. Text already narrow enough
// comes back unchanged.
TEST(ToolTipText, LongTextsWrapAtTheTipWidth)
{
    const QFont font = DefaultGuiFont();
    const QFontMetrics metrics(font);
    const QString path = QStringLiteral(
        "/home/user/Videos/A very long folder name/and another one/the clip itself.mkv");
    const QString wrapped = WrapTipText(path, font, CListCtrl_ToolTip::kTipMaxWidth);
    const QStringList lines = wrapped.split(QLatin1Char('\n'));
    EXPECT_GT(lines.size(), 1);
    for (const QString& line : lines)
        EXPECT_LE(metrics.horizontalAdvance(line), CListCtrl_ToolTip::kTipMaxWidth) << line.toStdString();
    EXPECT_EQ(QString(wrapped).remove(QLatin1Char('\n')).remove(QLatin1Char(' ')),
              QString(path).remove(QLatin1Char(' ')));
    EXPECT_EQ(WrapTipText(QStringLiteral("short"), font, 200), QStringLiteral("short"));
}

// InsertItem returns -1 while there are no columns, and an index past the end appends, so 99 gives
// the next row. Rows made before check boxes were switched on cannot be checked. Deleting row 4
// moves later rows and their data up by one. Out-of-range rows give null data and a false
// SetItemText.
TEST(ListRows, ChecksOwnerDataAndPixelScrolling)
{
    CListCtrlEx list;
    list.resize(300, 120);
    EXPECT_EQ(list.InsertItem(0, QStringLiteral("no columns yet")), -1);
    list.InsertColumn(0, QStringLiteral("Name"), Qt::AlignCenter, 400);
    ASSERT_EQ(list.InsertItem(0, QStringLiteral("plain")), 0);
    EXPECT_FALSE(list.SetCheck(0, true)) << "rows made before check boxes have none";
    EXPECT_FALSE(list.GetCheck(0));

    list.SetCheckBoxes(true);
    int tasks[3] = {};
    for (int row = 1; row <= 30; ++row) {
        ASSERT_EQ(list.InsertItem(99, QStringLiteral("row %1").arg(row)), row);
        list.SetCheck(row, row % 2 == 0);
    }
    list.SetItemData(5, &tasks[0]);
    list.SetItemData(9, &tasks[1]);
    EXPECT_EQ(list.FindItemByData(&tasks[1]), 9);
    EXPECT_EQ(list.FindItemByData(&tasks[2]), -1);
    EXPECT_TRUE(list.GetCheck(4));
    // Only even rows were checked, so row 4 is checked and row 5 is not.
    EXPECT_FALSE(list.GetCheck(5));
    ASSERT_TRUE(list.DeleteItem(4));
    EXPECT_EQ(list.GetItemData(8), &tasks[1]);
    EXPECT_EQ(list.GetItemText(8, 0), QStringLiteral("row 9"));
    EXPECT_EQ(list.GetItemData(99), nullptr);
    EXPECT_FALSE(list.SetItemText(99, 0, QStringLiteral("x")));

    // The request to attach the header again leaves it in place.
    SendControlEvent(&list, WM_LISTEX_SUBCLASSHEADER, 0, 0);
    EXPECT_EQ(list.horizontalHeader(), list.GetHeaderCtrl());
    // EnableExplorerTheme is only seen to answer 1 here.
    EXPECT_EQ(EnableExplorerTheme(&list), 1);

    // Moving the vertical thumb scrolls by pixels and leaves the sideways position alone.
    list.show();
    list.horizontalScrollBar()->setValue(50);
    list.verticalScrollBar()->setValue(37);
    EXPECT_EQ(list.horizontalScrollBar()->value(), 50);
    EXPECT_EQ(list.verticalScrollBar()->value(), 37);
    EXPECT_EQ(list.rowAt(0), 37 / list.rowHeight(0));
}

}  // namespace
