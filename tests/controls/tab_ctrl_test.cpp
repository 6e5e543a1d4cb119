/*
 * Checks the tab control against a 40 x 21 tab picture whose left 20 columns draw the selected tab
 * and right 20 the others, each half with 3-pixel magenta edges, laid over a 40-pixel pane picture
 * with distinct left, middle and right bands. The fixture sets both pictures, the item size and
 * three items with their pages, selects the first tab and shows the owner, which the grabs and
 * input in every test need. Tests then compare rectangles and hit tests, grabbed colours, which
 * pages are visible, the selectionChanged signal and what the owner's event log receives.
 */
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QKeyEvent>
#include <QSignalSpy>

#include "controls/control_messages.h"
#include "controls/gui_font.h"
#include "controls/xp_tab_ctrl.h"
#include "tests/controls/control_event_log.h"
#include "tests/controls/test_images.h"
#include "tests/support/mouse_input.h"
#include "tests/support/temp_dir.h"

namespace {

// Magenta marks the tab picture's edge columns; the three pane colours let a pixel check tell
// which slice of the stretched pane shows.
const QColor kMagenta(255, 0, 255), kSelected(0, 150, 0), kOther(0, 0, 150);
const QColor kPaneLeft(100, 0, 0), kPane(120, 120, 0), kPaneRight(0, 100, 100);

// The edit dialog's tabs: 400 x 21 with 100 x 33 items, three pages.
class TabTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each half is edge 3, body 14, edge 3, so a tab is drawn as a 3-pixel edge, a stretched
        // body and another edge; e.g. tab 0, 102 wide, has its edges at x 0..2 and 99..101.
        const QImage tabs = MakeColumnBands(
            {{3, kMagenta}, {14, kSelected}, {3, kMagenta}, {3, kMagenta}, {14, kOther}, {3, kMagenta}}, 21);
        tabPath = SaveBmp(tabs, QString::fromStdString(dir.file("Tab_button.bmp")));
        const QImage pane = MakeColumnBands({{4, kPaneLeft}, {32, kPane}, {4, kPaneRight}}, 21);
        panePath = SaveBmp(pane, QString::fromStdString(dir.file("tab_background.bmp")));

        owner.resize(420, 200);
        tabs_ = new CXPTabCtrl(&owner);
        tabs_->setGeometry(10, 10, 400, 21);
        ASSERT_TRUE(tabs_->SetTabBitmap(tabPath));
        ASSERT_TRUE(tabs_->SetBackgroundBitmap(panePath));
        // Items are 100 wide from x 2, so item 1 spans 102..201; the 33-pixel height shows only in
        // GetItemRect, as tab rectangles take the 21-pixel client height.
        tabs_->SetItemSize({100, 33});
        for (int i = 0; i < 3; ++i) {
            pages[i] = new QWidget(&owner);
            pages[i]->setGeometry(10, 40, 400, 100);
            pages[i]->hide();
        }
        tabs_->InsertItem(0, QStringLiteral(" Crop "), pages[0]);
        tabs_->InsertItem(1, QStringLiteral(" Trim "), pages[1]);
        tabs_->InsertItem(2, QStringLiteral("  Text Watermark  "), pages[2]);
        // Page 0 counts as visible only once the owner is shown below, since isVisible needs every
        // ancestor shown.
        tabs_->SelectTab(0);
        owner.show();
    }

    std::vector<bool> Visible() const { return {pages[0]->isVisible(), pages[1]->isVisible(), pages[2]->isVisible()}; }

    TempDir dir;
    QString tabPath, panePath;
    ControlEventLog owner;
    CXPTabCtrl* tabs_ = nullptr;
    QWidget* pages[3] = {};
};

TEST_F(TabTest, Rectangles)
{
    EXPECT_EQ(tabs_->GetItemRect(1), QRect(102, 2, 100, 33));
    // The first tab widened 2 px to the left, the others 4 px in; all take the client's height.
    EXPECT_EQ(tabs_->TabRect(0), QRect(0, 0, 102, 21));
    // Tab 1 starts 4 px inside its item (102 + 4 = 106) and ends with it at 201, so it is 96 wide.
    EXPECT_EQ(tabs_->TabRect(1), QRect(106, 0, 96, 21));
    // An item takes the set width, or more where its text needs more room inside the tab (4 px inset,
    // the two 3 px edges), so that the text is never cut short.
    const int text = QFontMetrics(DefaultGuiFont()).horizontalAdvance(QStringLiteral("  Text Watermark  "));
    // The 10 pixels are the 4 px inset plus two 3 px edges; e.g. a 110-pixel text gives an item of
    // 120 and a tab of 116, whose 110 inner pixels hold it exactly.
    const int third = std::max(100, text + 10);
    EXPECT_EQ(tabs_->TabRect(2), QRect(206, 0, third - 4, 21));
    EXPECT_GE(tabs_->TabRect(2).width() - 6, text);
    // The 12 x 12 box ends at x 199 and y 20, two pixels short of tab 1's right end at 201 and on
    // the client's bottom row.
    EXPECT_EQ(tabs_->CloseBoxRect(1), QRect(188, 9, 12, 12));
    // An index past the last item gives an empty rectangle.
    EXPECT_EQ(tabs_->TabRect(3), QRect());
    struct Case {
        QPoint point;
        int tab;
    };
    // Hit testing follows the item columns, not the tab rectangles: x 1 lies in tab 0's rectangle
    // but before item 0 at x 2, and x 102 hits item 1 though 102..105 show the pane. Rows count
    // only within the client's 0..20, although items are 33 high.
    const Case cases[] = {{{1, 5}, -1},           {{2, 5}, 0},
                          {{101, 20}, 0},         {{102, 0}, 1},
                          {{201 + third, 10}, 2}, {{202 + third, 10}, -1},
                          {{50, 21}, -1},         {{50, -1}, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(tabs_->HitTest(c.point), c.tab) << c.point.x() << "," << c.point.y();
}

TEST_F(TabTest, DrawsHalvesWithKeyedEdgesOverThePane)
{
    const QImage shown = GrabWidget(tabs_);
    struct Case {
        int x, y;
        QColor colour;
    };
    // Tab 0 is selected, so its body 3..98 shows the left half and tab 1's body 109..198 the right
    // half; magenta edge pixels such as 0, 99, 101 and 108 show the pane, as does the gap
    // 102..105.
    const Case cases[] = {
        {0, 10, kPaneLeft}, {3, 10, kSelected}, {98, 0, kSelected}, {99, 20, kPane},
        {101, 10, kPane},   {104, 10, kPane},   {108, 10, kPane},   {109, 10, kOther},
        {198, 20, kOther},  {199, 10, kPane},   {350, 10, kPane},   {399, 10, kPaneRight},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PixelName(shown, c.x, c.y), c.colour.name()) << c.x << "," << c.y;

    // The text hangs from 5 px below the top.
    auto darkRows = [&](int from, int to) {
        // No picture colour here has an HSV value under 40, so dark pixels can only be the text.
        int dark = 0;
        for (int y = from; y < to; ++y)
            for (int x = 0; x < 102; ++x)
                dark += shown.pixelColor(x, y).value() < 40;
        return dark;
    };
    EXPECT_EQ(darkRows(0, 5), 0);
    EXPECT_GT(darkRows(5, 21), 0);

    // A picture that does not load keeps the old one.
    EXPECT_FALSE(tabs_->SetTabBitmap(QString::fromStdString(dir.file("missing.bmp"))));
    EXPECT_FALSE(tabs_->SetBackgroundBitmap(QString::fromStdString(dir.file("missing.bmp"))));
    EXPECT_EQ(GrabWidget(tabs_), shown);
}

TEST_F(TabTest, SelectTabSwapsPagesSilently)
{
    QSignalSpy changes(tabs_, &CXPTabCtrl::selectionChanged);
    EXPECT_EQ(Visible(), (std::vector{true, false, false}));
    tabs_->SelectTab(2);
    EXPECT_EQ(tabs_->GetCurSel(), 2);
    EXPECT_EQ(Visible(), (std::vector{false, false, true}));
    // Index 7 is past the last tab, so the selection stays on 2.
    tabs_->SelectTab(7);
    EXPECT_EQ(tabs_->GetCurSel(), 2);
    // SelectTab moves the selection and the pages but emits nothing, unlike a click or a key.
    EXPECT_EQ(changes.count(), 0);
    // The selected tab is drawn from the left half.
    EXPECT_EQ(PixelName(GrabWidget(tabs_), 215, 10), kSelected.name());
    // Tab 0 is no longer selected and shows the right half.
    EXPECT_EQ(PixelName(GrabWidget(tabs_), 10, 10), kOther.name());
}

TEST_F(TabTest, ClicksAndKeysNotify)
{
    QSignalSpy changes(tabs_, &CXPTabCtrl::selectionChanged);
    // x 150 lies in item 1 (102..201).
    Press(tabs_, {150, 10});
    Release(tabs_, {150, 10});
    EXPECT_EQ(tabs_->GetCurSel(), 1);
    EXPECT_EQ(Visible(), (std::vector{false, true, false}));
    // A second press on the selected tab, a right-button press and a press at x 350, past the
    // third item (the next test finds a fourth item there), add no signal.
    Press(tabs_, {160, 10});
    Press(tabs_, {160, 10}, Qt::RightButton);
    Press(tabs_, {350, 10});
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes[0][0].toInt(), 1);

    // From tab 1 the first Right selects tab 2 and signals; the second finds no tab to the right
    // and signals nothing.
    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QCoreApplication::sendEvent(tabs_, &right);
    QCoreApplication::sendEvent(tabs_, &right);
    EXPECT_EQ(tabs_->GetCurSel(), 2);
    EXPECT_EQ(Visible(), (std::vector{false, false, true}));
    EXPECT_EQ(changes.count(), 2);
    // Clicks and keys log nothing with the owner; the signal alone tells of the change.
    EXPECT_TRUE(owner.Take().empty());
}

TEST_F(TabTest, PagesThatAreNotThereAreSkipped)
{
    // Item 3 gets no page and page 1 is deleted, so selecting tabs 1 and 3 must work with no page
    // to show.
    tabs_->InsertItem(3, QStringLiteral(" Effect "));
    delete pages[1];
    Press(tabs_, {150, 10});
    EXPECT_EQ(tabs_->GetCurSel(), 1);
    // Page 0 is hidden even though tab 1 has no page to put in its place.
    EXPECT_FALSE(pages[0]->isVisible());
    Press(tabs_, {350, 10});
    EXPECT_EQ(tabs_->GetCurSel(), 3);
    tabs_->SelectTab(2);
    EXPECT_TRUE(pages[2]->isVisible());
}

TEST_F(TabTest, CloseBoxHighlightsAndReportsItsClick)
{
    // Only tab 1 gets a box; the press below at the same spot on tab 0 relies on tab 0 having
    // none.
    tabs_->SetItemCloseBox(1, true);
    const QRect box = tabs_->CloseBoxRect(1);
    // frame is the colour of the box's hover outline and grey its idle colour; has() looks for
    // either within the box's rectangle.
    const QColor frame(255, 26, 10), grey(88, 88, 88);
    auto has = [&](const QColor& colour) {
        const QImage shown = GrabWidget(tabs_);
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                if (shown.pixelColor(x, y) == colour)
                    return true;
        return false;
    };
    EXPECT_TRUE(has(grey));
    EXPECT_FALSE(has(frame));
    Hover(tabs_, box.center());
    EXPECT_TRUE(has(frame));
    // Hovered, the box also draws white one pixel in from its left side.
    EXPECT_EQ(PixelName(GrabWidget(tabs_), box.left() + 1, box.top() + 5), QColor(Qt::white).name());
    Hover(tabs_, {20, 10});
    EXPECT_FALSE(has(frame));

    // On the tab but off its box: the tab is selected, nothing closes.
    Press(tabs_, {150, 10});
    EXPECT_TRUE(owner.Take().empty());
    // The same place on a tab without a box.
    tabs_->SelectTab(0);
    // The box's centre less 100 px is the same place within tab 0.
    Press(tabs_, box.center() - QPoint(100, 0));
    EXPECT_TRUE(owner.Take().empty());
    // The box of an unselected tab selects it, and then its box reacts.
    Press(tabs_, box.center());
    EXPECT_EQ(tabs_->GetCurSel(), 1);
    // The close request reaches the owner as WM_XPTAB_CLOSETAB with the control's pointer and the
    // tab's index.
    EXPECT_EQ(owner.Take(), (std::vector<LoggedEvent>{{WM_XPTAB_CLOSETAB, reinterpret_cast<intptr_t>(tabs_), 1}}));
}

}  // namespace
