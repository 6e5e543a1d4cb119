/*
 * Tests the two panes of the format picker: the category list on the left and the formats of one
 * category on the right. Both are drawn with the pictures PickerFixture writes. The tests cover
 * scroll limits, hover highlight and the message that announces a category, format rows measured
 * into the catalogue, clicks posting the chosen format, empty cases, and the icon cache shared
 * between the panes. Drawing is checked in each pane's back buffer, which uses the pane's own
 * coordinates. Mouse positions are given in the owner's client coordinates.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFontMetrics>

#include "controls/control_messages.h"
#include "controls/format_picker/category_pane.h"
#include "controls/format_picker/subitem_pane.h"
#include "controls/gui_font.h"
#include "tests/controls/picker_fixture.h"
#include "tests/controls/test_images.h"

namespace {

// The panes sit side by side in the owner, the format pane starting one pixel after the category
// pane ends.
const QRect kCategoryPane(1, 1, 200, 450);
const QRect kFormatPane(202, 1, 400, 450);

// The client y of the middle of a category row.
int CategoryRowY(int row)
{
    return kCategoryPane.top() + CPaintCategory::kRowHeight * row + 15;
}

class PaneTest : public PickerFixture {
protected:
    void SetUp() override
    {
        owner.resize(603, 483);
        owner.show();
    }

    // The recorded events of one message, in arrival order.
    std::vector<EventRecorder::Entry> Messages(int message) const
    {
        std::vector<EventRecorder::Entry> found;
        for (const auto& entry : owner.entries)
            if (entry.message == message)
                found.push_back(entry);
        return found;
    }

    EventRecorder owner;
};

// 20 rows of 30 make 600 pixels against a 450-pixel pane, so scrolling is held within 0..150. The
// steps run 30 → 30, -60 → 0, 200 → 150, 30 → 150, -30 → 120 and -500 → 0. Content shorter than
// the pane is reported at the pane's height.
TEST_F(PaneTest, CategoryScrollStaysWithinTheContent)
{
    AddCategories(20);
    CPaintCategory pane;
    pane.SetCategoryList(&catalogue.categories);
    ASSERT_TRUE(pane.Init(&owner, kCategoryPane));
    EXPECT_EQ(pane.ContentHeight(), 600);

    const std::pair<int, int> steps[] = {{30, 30}, {-60, 0}, {200, 150}, {30, 150}, {-30, 120}, {-500, 0}};
    for (const auto& [delta, expected] : steps) {
        pane.Scroll(delta);
        EXPECT_EQ(pane.verticalScroll(), expected) << "delta " << delta;
    }
    EXPECT_EQ(pane.horizontalScroll(), 0);

    // Content no taller than the pane does not move.
    catalogue.categories.resize(3);
    ASSERT_TRUE(pane.Init(&owner, kCategoryPane));
    EXPECT_EQ(pane.ContentHeight(), 450);
    pane.Scroll(30);
    EXPECT_EQ(pane.verticalScroll(), 0);
}

// Only a change of row sends WM_XMENU_SHOWCATEGORY, with the previous row in wparam (-1 at first)
// and the new one in lparam. A second point in row 1 and the point back in row 3 send nothing. A
// point below the last category keeps the current highlight.
TEST_F(PaneTest, HoverMovesTheHighlightAndAnnouncesTheCategory)
{
    AddCategories(5);
    CPaintCategory pane;
    pane.SetCategoryList(&catalogue.categories);
    pane.LoadIcons();
    ASSERT_TRUE(pane.Init(&owner, kCategoryPane));

    pane.TrackMouse(50, CategoryRowY(1));
    pane.TrackMouse(60, CategoryRowY(1) + 10);  // the same row: nothing new
    pane.TrackMouse(50, CategoryRowY(3));
    pane.TrackMouse(50, CategoryRowY(7));  // below the last category: the highlight stays
    pane.TrackMouse(50, CategoryRowY(3) - 5);
    const auto shown = Messages(WM_XMENU_SHOWCATEGORY);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].wparam, -1);
    EXPECT_EQ(shown[0].lparam, 1);
    EXPECT_EQ(shown[1].wparam, 1);
    EXPECT_EQ(shown[1].lparam, 3);
    EXPECT_EQ(pane.HighlightedRow(), 3);

    // The highlight covers the row but its outermost pixel columns and two pixel rows top and
    // bottom; row 1 is back to its background.
    const QImage& buffer = pane.backBuffer();
    const QColor highlight = kPaneHighlightColour;
    // Row 3 starts at 3 × 30 = 90 in the back buffer.
    const int top = 90;
    EXPECT_EQ(Pixel(buffer, 1, top + 2), Name(highlight));
    EXPECT_EQ(Pixel(buffer, 198, top + 27), Name(highlight));
    // The highlight covers x 1 to 198 and y top + 2 to top + 27, so the pixels just outside it
    // show the row background.
    EXPECT_EQ(Pixel(buffer, 0, top + 2), Name(kCategoryRowColour));
    EXPECT_EQ(Pixel(buffer, 1, top + 1), Name(kCategoryRowColour));
    EXPECT_EQ(Pixel(buffer, 199, top + 27), Name(kCategoryRowColour));
    EXPECT_EQ(Pixel(buffer, 198, top + 28), Name(kCategoryRowColour));
    EXPECT_EQ(Pixel(buffer, 1, 30 + 2), Name(kCategoryRowColour));
    // Icon centred in the 30-pixel band, arrow at (right - 20, top + 11).
    EXPECT_EQ(Pixel(buffer, 7, top + 7), Name(kCategoryIconColour));
    EXPECT_EQ(Pixel(buffer, 6, top + 7), Name(highlight));
    EXPECT_EQ(Pixel(buffer, 180, top + 11), Name(kArrowColour));
    EXPECT_EQ(Pixel(buffer, 179, top + 11), Name(highlight));
    EXPECT_EQ(Pixel(buffer, 180, top + 10), Name(highlight));
}

// Descriptions are wrapped to the pane width less 61, here 339 pixels. Each height is the wrapped
// text height plus 15, so an empty description gives 15 and a row of 35. Rows follow name order, A
// B C, not the order the formats were added.
TEST_F(PaneTest, FormatRowsAreMeasuredIntoTheCatalogue)
{
    FormatCategory& category = AddCategory("Video", {"B", "A", "C"});
    category.items["A"].description = "One line.";
    category.items["B"].description =
        "A long description that the pane wraps over several lines because it is far wider than the "
        "band it is drawn in.\nAnd a line of its own.";
    category.items["C"].description.clear();

    CPaintSubitem pane;
    pane.SetCategory(&category);
    ASSERT_TRUE(pane.Init(&owner, kFormatPane));
    EXPECT_EQ(pane.DescriptionWidth(), 400 - 61);

    const QFontMetrics metrics(FontFromLogFont({"Tahoma", -11, 400}));
    const FormatItem& a = category.items["A"];
    const FormatItem& b = category.items["B"];
    const FormatItem& c = category.items["C"];
    EXPECT_EQ(a.description_height,
              metrics.boundingRect(QRect(0, 0, 339, 10000), Qt::TextWordWrap, "One line.").height() + 15);
    EXPECT_GE(b.description_height, 15 + 3 * metrics.lineSpacing());
    EXPECT_EQ(c.description_height, 15);

    // Rows follow each other in name order, each 20 taller than its description.
    EXPECT_EQ(pane.GetItem(0), &a);
    EXPECT_EQ(pane.GetItem(2), &c);
    EXPECT_EQ(pane.GetItem(3), nullptr);
    EXPECT_EQ(pane.GetItemRect(0), QRect(0, 0, 400, a.description_height + 20));
    EXPECT_EQ(pane.GetItemRect(1), QRect(0, a.description_height + 20, 400, b.description_height + 20));
    EXPECT_EQ(pane.GetItemRect(2).height(), 35);
    EXPECT_EQ(pane.GetItemRect(3).height(), 0);
    // Three short rows fit in the pane, so the content is reported as the pane's 450.
    EXPECT_EQ(pane.ContentHeight(), 450);

    const QRect second = pane.GetItemRect(1);
    // HitTest takes content coordinates. A row's bottom pixel still belongs to it, and x 400 is
    // outside a 400-wide pane.
    EXPECT_EQ(pane.HitTest(10, second.top()), 1);
    EXPECT_EQ(pane.HitTest(399, second.bottom()), 1);
    EXPECT_EQ(pane.HitTest(10, second.bottom() + 1), 2);
    EXPECT_EQ(pane.HitTest(10, pane.GetItemRect(2).bottom() + 1), -1);
    EXPECT_EQ(pane.HitTest(400, second.top()), -1);

    // Hovering a format highlights it inside a 1-pixel margin; formats announce nothing.
    pane.TrackMouse(kFormatPane.left() + 100, kFormatPane.top() + second.top() + 5);
    EXPECT_EQ(pane.HighlightedRow(), 1);
    EXPECT_EQ(Pixel(pane.backBuffer(), 1, second.top() + 1), Name(kPaneHighlightColour));
    EXPECT_EQ(Pixel(pane.backBuffer(), 0, second.top() + 1), Name(kFormatRowColour));
    EXPECT_EQ(Pixel(pane.backBuffer(), 1, second.top()), Name(kFormatRowColour));
    EXPECT_TRUE(Messages(WM_XMENU_SHOWCATEGORY).empty());
}

// 30 formats at no less than 35 pixels each pass the pane's height, so the pane scrolls. Choosing
// another category resets the scroll and the highlight and measures the new rows.
TEST_F(PaneTest, ManyFormatsScrollAndAnotherCategoryStartsAtTheTop)
{
    std::vector<std::string> names;
    for (int i = 0; i < 30; ++i)
        names.push_back("Format " + std::to_string(10 + i));
    FormatCategory& many = AddCategory("Many", names);
    FormatCategory& few = AddCategory("Few", {"Only"});

    CPaintSubitem pane;
    pane.SetCategory(&many);
    ASSERT_TRUE(pane.Init(&owner, kFormatPane));
    EXPECT_GT(pane.ContentHeight(), 30 * 35);
    pane.Scroll(60);
    pane.TrackMouse(300, 100);
    EXPECT_EQ(pane.verticalScroll(), 60);
    EXPECT_GE(pane.HighlightedRow(), 0);

    pane.SetCategory(&few);
    EXPECT_EQ(pane.category(), &few);
    EXPECT_EQ(pane.verticalScroll(), 0);
    EXPECT_EQ(pane.HighlightedRow(), -1);
    EXPECT_EQ(pane.ContentHeight(), 450);
    EXPECT_EQ(pane.GetItem(0), &few.items["Only"]);
}

// A click on a row hides the owner at once and posts WM_XMENU_SELECTITEM with wparam 0 and lparam
// pointing at the chosen FormatItem in the catalogue. A click below the rows, where HitTest gives
// -1, does nothing.
TEST_F(PaneTest, ClickPostsTheFormatAndHidesThePopup)
{
    FormatCategory& category = AddCategory("Video", {"AVI", "MP4"});
    CPaintSubitem pane;
    pane.SetNotifyWindow(&owner);
    pane.SetCategory(&category);
    ASSERT_TRUE(pane.Init(&owner, kFormatPane));

    // Below the last row: nothing posted, the popup stays.
    const QPoint below = pane.ToContent({300, 400});
    pane.OnClick(pane.HitTest(below.x(), below.y()));
    QCoreApplication::processEvents();
    EXPECT_TRUE(owner.entries.empty());
    EXPECT_TRUE(owner.isVisible());

    const QPoint second = pane.ToContent({300, kFormatPane.top() + pane.GetItemRect(1).top() + 3});
    pane.OnClick(pane.HitTest(second.x(), second.y()));
    EXPECT_FALSE(owner.isVisible());
    EXPECT_TRUE(owner.entries.empty()) << "the selection is posted, not sent";
    QCoreApplication::processEvents();
    ASSERT_EQ(owner.entries.size(), 1u);
    EXPECT_EQ(owner.entries[0].message, WM_XMENU_SELECTITEM);
    EXPECT_EQ(owner.entries[0].wparam, 0);
    const auto* chosen = reinterpret_cast<const FormatItem*>(owner.entries[0].lparam);
    // Row 1 is MP4, since rows follow name order.
    EXPECT_EQ(chosen, &category.items["MP4"]);
    EXPECT_EQ(chosen->id, category.items["MP4"].id);

    // The category pane's click does nothing.
    CPaintCategory categories;
    categories.SetCategoryList(&catalogue.categories);
    ASSERT_TRUE(categories.Init(&owner, kCategoryPane));
    owner.show();
    categories.OnClick(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(owner.entries.size(), 1u);
    EXPECT_TRUE(owner.isVisible());
}

// With no categories, no category or a category without formats, the panes report the pane height
// and highlight nothing. They post nothing and do not scroll. Init fails without an owner.
TEST_F(PaneTest, EmptyCategoryAndEmptyCatalogueShowOnlyTheBackground)
{
    CPaintCategory categories;
    categories.SetCategoryList(&catalogue.categories);
    categories.LoadIcons();
    ASSERT_TRUE(categories.Init(&owner, kCategoryPane));
    EXPECT_EQ(categories.ContentHeight(), 450);
    categories.TrackMouse(50, 20);
    EXPECT_EQ(categories.HighlightedRow(), -1);

    CPaintSubitem formats;
    ASSERT_TRUE(formats.Init(&owner, kFormatPane));  // no category at all
    EXPECT_EQ(formats.ContentHeight(), 450);
    formats.TrackMouse(300, 20);
    formats.OnClick(formats.HitTest(10, 10));
    formats.Scroll(60);
    EXPECT_EQ(formats.verticalScroll(), 0);

    FormatCategory& empty = AddCategory("Empty", {});
    formats.SetCategory(&empty);
    EXPECT_EQ(formats.ContentHeight(), 450);
    EXPECT_EQ(formats.HitTest(10, 10), -1);
    EXPECT_EQ(Pixel(formats.backBuffer(), 5, 5), Name(kFormatRowColour));
    QCoreApplication::processEvents();
    EXPECT_TRUE(owner.entries.empty());

    EXPECT_FALSE(formats.Init(nullptr, kFormatPane));
}

TEST_F(PaneTest, TheFirstIconLoadedForANameWins)
{
    FormatCategory& shared = AddCategory("Shared", {"One"}, "shared.png");
    shared.items["One"].ico = "shared.png";
    FormatCategory& missing = AddCategory("Missing", {"Two"}, "missing.png");
    missing.items["Two"].ico = "fmt.png";

    CPaintCategory categories;
    categories.SetCategoryList(&catalogue.categories);
    categories.LoadIcons();
    const MenuIconCache& icons = categories.iconCache();
    ASSERT_EQ(icons.count("shared.png"), 1u);
    EXPECT_EQ(icons.at("shared.png").size(), QSize(16, 16));  // the category's, from "menu_ico"
    EXPECT_EQ(Pixel(icons.at("shared.png"), 0, 0), Name(kCategoryIconColour));
    EXPECT_EQ(icons.at("fmt.png").size(), QSize(24, 24));
    ASSERT_EQ(icons.count("missing.png"), 1u);
    EXPECT_TRUE(icons.at("missing.png").isNull());

    CPaintSubitem formats;
    formats.SetIconCache(icons);
    formats.SetCategory(&shared);
    ASSERT_TRUE(formats.Init(&owner, kFormatPane));
    // The category's green 16 x 16 picture, centred in the band from x 5 to 50.
    const QRect row = formats.GetItemRect(0);
    // The band from x 5 to 50 is 45 wide, so a 16-pixel icon starts at 5 + (45 - 16) / 2 = 19 and
    // ends at 34.
    const int iconTop = row.top() + (row.height() - 16) / 2;
    EXPECT_EQ(Pixel(formats.backBuffer(), 19, iconTop), Name(kCategoryIconColour));
    EXPECT_EQ(Pixel(formats.backBuffer(), 34, iconTop + 15), Name(kCategoryIconColour));
    EXPECT_EQ(Pixel(formats.backBuffer(), 18, iconTop), Name(kFormatRowColour));
    EXPECT_EQ(Pixel(formats.backBuffer(), 35, iconTop), Name(kFormatRowColour));

    // A name whose picture did not load draws nothing and breaks nothing.
    ASSERT_TRUE(categories.Init(&owner, kCategoryPane));
    // Row 1 (y 30) is the category whose icon is missing.
    EXPECT_EQ(Pixel(categories.backBuffer(), 15, 30 + 15), Name(kCategoryRowColour));
}

}  // namespace
