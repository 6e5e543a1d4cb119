/*
 * Tests the two-pane format picker popup over a catalogue of categories and formats: its size and
 * border lines, the arrow buttons that follow each pane's scroll, wheel and hover routing,
 * selection by click, hiding without a selection, memory that stays bounded for long tables,
 * reporting of missing skin pictures, and a run over the shipped skin and catalogue. The fixture's
 * Open builds and shows the popup, and Wheel and Enabled use it, so Open must come first in each
 * test. ExpectPaneShowsItsContent checks scrolled painting against one rendering of a pane's whole
 * content, cropped to what should be visible.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <QCoreApplication>
#include <QFontMetrics>
#include <QTest>
#include <QWheelEvent>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "common/app_path.h"
#include "controls/alpha_button.h"
#include "controls/control_messages.h"
#include "controls/format_picker/picker_popup.h"
#include "controls/gui_font.h"
#include "engine/catalogue_xml.h"
#include "tests/controls/picker_fixture.h"
#include "tests/controls/test_images.h"
#include "tests/support/mouse_input.h"
#include "tests/support/skin_failure_recorder.h"

namespace {

// Resident memory of the process in bytes.
int64_t ResidentBytes()
{
    std::ifstream statm("/proc/self/statm");
    int64_t size = 0;
    int64_t resident = 0;
    // The first field of statm is the total size in pages and the second is the resident set in
    // pages; if the read fails both stay 0 and the result is 0.
    statm >> size >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

// What the popup shows of a pane must be that part of one drawing of the pane's whole content,
// as the pane drew it when it kept its content in one picture.
void ExpectPaneShowsItsContent(CXMenuDlg& menu, CPaintBase& pane, const std::string& where)
{
    // Both sides are converted to RGB32 so that the comparison turns on pixels, not on the pixel
    // formats the grab and the render happen to produce.
    const QImage shown = GrabWidget(&menu).copy(pane.paneRect()).convertToFormat(QImage::Format_RGB32);
    // The whole content is rendered at the pane's width and full content height, so every scroll
    // offset is checked against one drawing.
    const QImage whole = pane.RenderContent(QRect(0, 0, pane.paneRect().width(), pane.ContentHeight()));
    ASSERT_FALSE(whole.isNull()) << where;
    // VisibleContent is the window into the content at the current scroll; with 20 rows scrolled
    // to 150 it is (0, 150, 200, 450).
    const QImage expected = whole.copy(pane.VisibleContent()).convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(shown == expected) << where << ", scrolled " << pane.verticalScroll();
}

class PopupTest : public PickerFixture {
protected:
    // A popup over the fixture's catalogue, set up as its owner sets it up, and shown.
    CXMenuDlg& Open()
    {
        popup = std::make_unique<CXMenuDlg>(&owner);
        // The recorder gets the popup so that each entry can note whether the popup was still
        // visible when the message arrived.
        owner.popup = popup.get();
        popup->SetCategoryList(&catalogue.categories);
        EXPECT_TRUE(popup->Create());
        popup->hide();
        popup->SetNotifyWindow(&owner);
        // At the origin, the points the tests use are popup coordinates that land on the intended
        // pane, strip or border.
        popup->move(0, 0);
        popup->show();
        return *popup;
    }

    void Wheel(const QPoint& point, int delta)
    {
        // One notch is a delta of 120, and a negative delta scrolls down; the tests expect 30
        // pixels per notch, the same as one row and one button click.
        QWheelEvent wheel(point, popup->mapToGlobal(QPointF(point)), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(popup.get(), &wheel);
    }

    bool Enabled(int id) const { return popup->button(id)->isEnabled(); }

    EventRecorder owner;
    // Declared after owner, so it is destroyed first and leaves owner's children before owner is
    // destroyed; the other order would delete the popup twice.
    std::unique_ptr<CXMenuDlg> popup;
};

TEST_F(PopupTest, SizeLinesStripsAndButtons)
{
    AddCategories(3);
    CXMenuDlg& menu = Open();
    // The size breaks down as 1 + 200 + 1 + 400 + 1 wide and 1 + 450 + 1 + 30 + 1 high: black
    // lines at x 0, 201 and 602 and at y 0, 451 and 482 frame the 200-wide category pane, the
    // 400-wide format pane and the 30-high strip.
    EXPECT_EQ(menu.size(), QSize(603, 483));
    EXPECT_TRUE(menu.windowFlags() & Qt::Popup);

    const QImage shown = GrabWidget(&menu);
    const std::string black = Name(Qt::black);
    for (const QPoint& point : {QPoint(0, 100), QPoint(602, 100), QPoint(201, 100), QPoint(201, 470), QPoint(300, 0),
                                QPoint(300, 482), QPoint(100, 451), QPoint(400, 451)})
        EXPECT_EQ(Pixel(shown, point.x(), point.y()), black) << point.x() << "," << point.y();
    // Panes show their buffers from the top; the strips show the strip pictures.
    EXPECT_EQ(Pixel(shown, 1, 1), Name(kCategoryRowColour));
    EXPECT_EQ(Pixel(shown, 202, 1), Name(kFormatRowColour));
    EXPECT_EQ(Pixel(shown, 5, 455), Name(kCategoryRowColour));
    EXPECT_EQ(Pixel(shown, 590, 478), Name(kFormatRowColour));

    // The buttons keep their places from the layout at one frame's size, inside their strips.
    const std::pair<int, QPoint> places[] = {{CXMenuDlg::kCategoryDownId, {66, 457}},
                                             {CXMenuDlg::kCategoryUpId, {108, 457}},
                                             {CXMenuDlg::kFormatDownId, {362, 457}},
                                             {CXMenuDlg::kFormatUpId, {404, 457}}};
    for (const auto& [id, topLeft] : places) {
        const QRect geometry = menu.button(id)->geometry();
        EXPECT_EQ(geometry, QRect(topLeft, kArrowButtonFrame)) << id;
        // Ids below 1100 are taken here as the category buttons, which belong in the left strip.
        const QRect strip = id < 1100 ? CXMenuDlg::LeftStripRect() : CXMenuDlg::RightStripRect();
        EXPECT_TRUE(strip.contains(geometry)) << id;
    }
}

TEST_F(PopupTest, ArrowButtonsFollowTheScrollFromTopToEnd)
{
    // Twenty 30-pixel rows against a 450-pixel pane allow at most 150 of scroll; the single format
    // of the shown category fits, so both format arrows stay off.
    AddCategories(20);  // 600 pixels of categories, one format each
    CXMenuDlg& menu = Open();
    EXPECT_FALSE(Enabled(CXMenuDlg::kCategoryUpId));
    EXPECT_TRUE(Enabled(CXMenuDlg::kCategoryDownId));
    EXPECT_FALSE(Enabled(CXMenuDlg::kFormatUpId));
    EXPECT_FALSE(Enabled(CXMenuDlg::kFormatDownId));

    // Five clicks of 30 reach the end at 150.
    for (int click = 1; click <= 5; ++click) {
        menu.button(CXMenuDlg::kCategoryDownId)->click();
        EXPECT_EQ(menu.categoryPane().verticalScroll(), 30 * click);
        EXPECT_TRUE(Enabled(CXMenuDlg::kCategoryUpId));
        EXPECT_EQ(Enabled(CXMenuDlg::kCategoryDownId), click < 5) << click;
    }
    // The pane shows its content from the scroll offset: row 5 is now at the top.
    EXPECT_EQ(menu.categoryPane().VisibleContent(), QRect(0, 150, 200, 450));

    for (int click = 1; click <= 5; ++click)
        menu.button(CXMenuDlg::kCategoryUpId)->click();
    EXPECT_EQ(menu.categoryPane().verticalScroll(), 0);
    EXPECT_FALSE(Enabled(CXMenuDlg::kCategoryUpId));
    EXPECT_TRUE(Enabled(CXMenuDlg::kCategoryDownId));
}

TEST_F(PopupTest, MemoryDoesNotGrowWithTheFormatTable)
{
    // The popup is built, shown, scrolled to the end of each pane and painted; what it holds then
    // is compared with a table of 50 formats. A pane buffering its whole content needs about
    // 100 KB per format row, hundreds of MB here.
    const struct {
        const char* what;
        int categories;
        int formatsEach;
    } cases[] = {
        {"50 formats", 1, 50},
        {"5,000 formats in one category", 1, 5000},
        {"5,000 categories of one format", 5000, 1},
    };
    struct Footprint {
        int64_t resident;
        int64_t buffers;
    };
    auto measure = [&](int categories, int formatsEach) {
        // The popup is destroyed before the catalogue is cleared, so it never holds a pointer into
        // a cleared category list.
        popup.reset();
        catalogue.categories.clear();
        for (int c = 0; c < categories; ++c) {
            std::vector<std::string> names;
            for (int f = 0; f < formatsEach; ++f) {
                char name[32];
                // Items are looked up by name, so each name must be unique or rows would collapse;
                // the zero-padded pair makes it so.
                std::snprintf(name, sizeof name, "Format %05d-%05d", c, f);
                names.push_back(name);
            }
            AddCategory("Category " + std::to_string(c), names);
        }
        // Memory is sampled before Open, so the footprint counts the popup itself and all its
        // buffers.
        const int64_t before = ResidentBytes();
        CXMenuDlg& menu = Open();
        GrabWidget(&menu);
        // An offset far past the end brings each pane to its last offset, ContentHeight minus 450,
        // as the checks below expect.
        menu.categoryPane().Scroll(1 << 30);
        menu.formatPane().Scroll(1 << 30);
        menu.UpdateScrollButtons();
        GrabWidget(&menu);
        // The back buffers must come out the same size as with 50 formats, so their size may not
        // depend on the content's length.
        const Footprint footprint{ResidentBytes() - before, menu.categoryPane().backBuffer().sizeInBytes() +
                                                                menu.formatPane().backBuffer().sizeInBytes()};
        // The end of the table is reached and shown as the whole content would show it.
        EXPECT_EQ(menu.formatPane().verticalScroll(), menu.formatPane().ContentHeight() - 450);
        EXPECT_EQ(menu.categoryPane().verticalScroll(), menu.categoryPane().ContentHeight() - 450);
        const QRect last = menu.formatPane().GetItemRect(formatsEach - 1);
        // The y coordinate is 1 for the top border, plus the row's centre in content coordinates,
        // minus the scroll offset.
        Hover(&menu, {400, 1 + last.center().y() - menu.formatPane().verticalScroll()});
        EXPECT_EQ(menu.formatPane().HighlightedRow(), formatsEach - 1);
        ExpectPaneShowsItsContent(menu, menu.formatPane(), std::to_string(formatsEach) + " formats");
        ExpectPaneShowsItsContent(menu, menu.categoryPane(), std::to_string(categories) + " categories");
        return footprint;
    };
    // The first run is discarded so that one-time allocations such as fonts do not count against
    // the cases.
    measure(cases[0].categories, cases[0].formatsEach);  // fonts and caches warm up once
    const Footprint base = measure(cases[0].categories, cases[0].formatsEach);
    for (const auto& c : cases) {
        const Footprint footprint = measure(c.categories, c.formatsEach);
        EXPECT_EQ(footprint.buffers, base.buffers) << c.what;
        // 8 MiB of slack, against the hundreds of MB a whole-content buffer would take.
        EXPECT_LT(footprint.resident - base.resident, 8 << 20)
            << c.what << ": " << footprint.resident << " bytes against " << base.resident;
    }
}

TEST_F(PopupTest, FormatArrowsFollowTheHoveredCategory)
{
    std::vector<std::string> many;
    for (int i = 0; i < 20; ++i)
        many.push_back("Format " + std::to_string(i));
    AddCategory("Few", {"A1"});
    AddCategory("Many", many);
    CXMenuDlg& menu = Open();
    EXPECT_FALSE(Enabled(CXMenuDlg::kFormatDownId));

    // y 41 falls in row 1 (y 31 to 60), the "Many" category.
    QTest::mouseMove(&menu, QPoint(100, 1 + 30 + 10));
    ASSERT_EQ(menu.formatPane().category(), &catalogue.categories[1]);
    EXPECT_TRUE(Enabled(CXMenuDlg::kFormatDownId));
    menu.button(CXMenuDlg::kFormatDownId)->click();
    EXPECT_TRUE(Enabled(CXMenuDlg::kFormatUpId));

    // Back on the short category: its formats start at the top and fit.
    QTest::mouseMove(&menu, QPoint(100, 1 + 10));
    EXPECT_FALSE(Enabled(CXMenuDlg::kFormatDownId));
    EXPECT_FALSE(Enabled(CXMenuDlg::kFormatUpId));
}

TEST_F(PopupTest, WheelScrollsThePaneUnderThePointer)
{
    AddCategories(20);
    CXMenuDlg& menu = Open();
    // Two notches down move 2 × 30 = 60; one notch up brings the offset back to 30.
    Wheel({100, 200}, -240);  // two notches towards the user
    EXPECT_EQ(menu.categoryPane().verticalScroll(), 60);
    Wheel({100, 200}, 120);
    EXPECT_EQ(menu.categoryPane().verticalScroll(), 30);
    EXPECT_TRUE(Enabled(CXMenuDlg::kCategoryUpId));
    // The highlight follows the content under the pointer: content y 30 + 199 is row 7.
    EXPECT_EQ(menu.categoryPane().HighlightedRow(), 7);

    // The separator, the strips and a pane whose content fits do not scroll.
    for (const QPoint& point : {QPoint(201, 200), QPoint(100, 451), QPoint(100, 470), QPoint(400, 470)})
        Wheel(point, -120);
    // Over the format pane, but its single format fits, so its offset stays 0.
    Wheel({400, 200}, -120);
    EXPECT_EQ(menu.categoryPane().verticalScroll(), 30);
    EXPECT_EQ(menu.formatPane().verticalScroll(), 0);
}

TEST_F(PopupTest, HoveringACategoryShowsItsFormats)
{
    AddCategory("First", {"A1", "A2"});
    AddCategory("Second", {"B1"});
    FormatCategory& third = AddCategory("Third", {"C1", "C2", "C3"});
    CXMenuDlg& menu = Open();
    EXPECT_EQ(menu.formatPane().category(), &catalogue.categories.front());

    // y 71 falls in row 2 (y 61 to 90), the "Third" category.
    QTest::mouseMove(&menu, QPoint(100, 1 + 2 * 30 + 10));
    EXPECT_EQ(menu.formatPane().category(), &third);
    EXPECT_EQ(menu.formatPane().GetItem(2), &third.items["C3"]);
    EXPECT_EQ(menu.categoryPane().HighlightedRow(), 2);

    // Rows past the list and entries that do not exist are ignored.
    SendControlEvent(&menu, WM_XMENU_SHOWCATEGORY, 2, 3);
    SendControlEvent(&menu, WM_XMENU_SHOWCATEGORY, 2, -1);
    EXPECT_EQ(menu.formatPane().category(), &third);
    // The last argument picks the category row; row 1 is in range, so the format pane switches to
    // "Second".
    SendControlEvent(&menu, WM_XMENU_SHOWCATEGORY, 2, 1);
    EXPECT_EQ(menu.formatPane().category(), &catalogue.categories[1]);
}

TEST_F(PopupTest, ClickingAFormatHidesThePopupBeforeTheOwnerHears)
{
    FormatCategory& category = AddCategory("Video", {"AVI", "MP4"});
    CXMenuDlg& menu = Open();
    const QRect second = menu.formatPane().GetItemRect(1);
    // Converts the item's top from content coordinates to popup coordinates; with no scroll that
    // is the pane top plus the row top, plus 5 to land inside the row.
    const QPoint onSecond(300, CXMenuDlg::FormatPaneRect().top() + second.top() + 5);

    // Below the last row nothing happens.
    QTest::mouseClick(&menu, Qt::LeftButton, {}, QPoint(300, 440));
    QCoreApplication::processEvents();
    EXPECT_TRUE(menu.isVisible());
    EXPECT_TRUE(owner.entries.empty());

    // The move highlights row 1 first, the row the click then selects and the highlight kept after
    // showing again.
    QTest::mouseMove(&menu, onSecond);
    QTest::mouseClick(&menu, Qt::LeftButton, {}, onSecond);
    // The popup is already hidden here, yet the owner's message arrives only after events are
    // processed, so the owner hears of the selection after the popup is gone.
    EXPECT_FALSE(menu.isVisible());
    QCoreApplication::processEvents();
    ASSERT_EQ(owner.entries.size(), 1u);
    EXPECT_EQ(owner.entries[0].message, WM_XMENU_SELECTITEM);
    // The message's lparam carries a pointer to the chosen FormatItem.
    EXPECT_EQ(reinterpret_cast<const FormatItem*>(owner.entries[0].lparam), &category.items["MP4"]);
    EXPECT_FALSE(owner.entries[0].popupVisible);

    // Showing it again keeps the category and the highlight.
    menu.show();
    EXPECT_EQ(menu.formatPane().category(), &category);
    EXPECT_EQ(menu.formatPane().HighlightedRow(), 1);
}

TEST_F(PopupTest, ClickOutsideOrAnotherWindowHidesWithoutASelection)
{
    AddCategories(20);
    CXMenuDlg& menu = Open();
    menu.button(CXMenuDlg::kCategoryDownId)->click();

    // x 700 lies beyond the popup's 603-pixel width.
    QTest::mousePress(&menu, Qt::LeftButton, {}, QPoint(700, 100));
    QCoreApplication::processEvents();
    EXPECT_FALSE(menu.isVisible());
    EXPECT_TRUE(owner.entries.empty());

    menu.show();
    // Hiding keeps the scroll from the earlier click.
    EXPECT_EQ(menu.categoryPane().verticalScroll(), 30);
    QEvent deactivate(QEvent::WindowDeactivate);
    QCoreApplication::sendEvent(&menu, &deactivate);
    EXPECT_FALSE(menu.isVisible());
    QCoreApplication::processEvents();
    EXPECT_TRUE(owner.entries.empty());
}

TEST_F(PopupTest, EmptyCatalogueOpensWithNothingToDo)
{
    CXMenuDlg& menu = Open();
    EXPECT_EQ(menu.formatPane().category(), nullptr);
    for (int id :
         {CXMenuDlg::kCategoryDownId, CXMenuDlg::kCategoryUpId, CXMenuDlg::kFormatDownId, CXMenuDlg::kFormatUpId})
        EXPECT_FALSE(Enabled(id)) << id;
    QTest::mouseMove(&menu, QPoint(100, 20));
    Wheel({300, 100}, -120);
    QTest::mouseClick(&menu, Qt::LeftButton, {}, QPoint(300, 20));
    QCoreApplication::processEvents();
    EXPECT_TRUE(owner.entries.empty());
    EXPECT_TRUE(menu.isVisible());
    // With no category to show, the format pane still paints its row colour.
    EXPECT_EQ(Pixel(GrabWidget(&menu), 300, 20), Name(kFormatRowColour));
}

TEST_F(PopupTest, MissingPicturesAreReported)
{
    struct Case {
        const char* removed;
        std::vector<SkinFailure> reported;
    };
    const Case cases[] = {
        {nullptr, {}},
        {"menu_ico/menu_background.bmp", {SkinFailure::LoadResources}},
        {"menu_ico/menu_background_sub.bmp", {SkinFailure::LoadResources}},
        {"menu_ico/img_arrow_up.png", {SkinFailure::InitControls}},
        {"menu_ico/img_arrow_down.png", {SkinFailure::InitControls}},
    };
    AddCategories(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.removed ? c.removed : "nothing removed");
        // The skin is rewritten every pass, because the previous pass removed a file.
        WriteSkinFiles();
        if (c.removed)
            RemoveSkinFile(c.removed);
        SkinFailureRecorder recorder;
        CXMenuDlg menu;
        menu.SetCategoryList(&catalogue.categories);
        EXPECT_TRUE(menu.Create());
        EXPECT_EQ(recorder.failures, c.reported);
        // The set-up goes on after a failure.
        EXPECT_EQ(menu.formatPane().category(), &catalogue.categories.front());
        // Two rows need only 60 pixels, yet the content height is the pane's 450, so the content
        // is never shorter than the pane.
        EXPECT_EQ(menu.categoryPane().ContentHeight(), 450);
    }
    EXPECT_STREQ(SkinFailureText(SkinFailure::LoadResources),
                 "Fail to load necessary resources,Application will be exit.");
    EXPECT_STREQ(SkinFailureText(SkinFailure::InitControls), "Fail at InitControls!");
}

TEST(ShippedPicker, OpensOverTheShippedSkinAndCatalogue)
{
    const char* program = std::getenv("QVC_PROGRAM_DIR");
    ASSERT_NE(program, nullptr);
    // The skin loads from the program directory during Create; the override is cleared right
    // after, so later tests do not see it.
    SetAppPathOverride(program);
    FormatCatalogue catalogue;
    ASSERT_TRUE(LoadVideoFormats(catalogue, std::string(program) + "/video_formats.xml"));

    SkinFailureRecorder recorder;
    CXMenuDlg menu;
    menu.SetCategoryList(&catalogue.categories);
    menu.Create();
    SetAppPathOverride("");
    EXPECT_TRUE(recorder.failures.empty());
    for (int id : {CXMenuDlg::kCategoryDownId, CXMenuDlg::kCategoryUpId})
        EXPECT_TRUE(CXMenuDlg::LeftStripRect().contains(menu.button(id)->geometry())) << id;
    for (int id : {CXMenuDlg::kFormatDownId, CXMenuDlg::kFormatUpId})
        EXPECT_TRUE(CXMenuDlg::RightStripRect().contains(menu.button(id)->geometry())) << id;
    // Every category and format has its picture.
    for (const auto& [name, icon] : menu.categoryPane().iconCache())
        EXPECT_FALSE(icon.isNull()) << name;
    for (size_t row = 0; row < catalogue.categories.size(); ++row) {
        // Showing each category first, so that every item of that category has had its description
        // height set before it is checked.
        SendControlEvent(&menu, WM_XMENU_SHOWCATEGORY, -1, static_cast<intptr_t>(row));
        for (const auto& [name, item] : catalogue.categories[row].items)
            EXPECT_GE(item.description_height, 15 + QFontMetrics(FontFromLogFont({"Tahoma", -11, 400})).height())
                << name;
    }
}

TEST(ShippedPicker, PanesShowTheirContentPixelForPixelAtEveryScroll)
{
    const char* program = std::getenv("QVC_PROGRAM_DIR");
    ASSERT_NE(program, nullptr);
    SetAppPathOverride(program);
    FormatCatalogue catalogue;
    ASSERT_TRUE(LoadVideoFormats(catalogue, std::string(program) + "/video_formats.xml"));
    QWidget owner;
    CXMenuDlg menu(&owner);
    menu.SetCategoryList(&catalogue.categories);
    menu.Create();
    SetAppPathOverride("");
    menu.move(0, 0);
    menu.show();

    auto wheel = [&](const QPoint& point, int delta) {
        QWheelEvent event(point, menu.mapToGlobal(QPointF(point)), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&menu, &event);
    };
    for (size_t row = 0; row < catalogue.categories.size(); ++row) {
        const std::string category = catalogue.categories[row].name;
        // y = 1 + 30 × row + 12 falls inside the given row.
        Hover(&menu, {100, 1 + 30 * static_cast<int>(row) + 12});
        ASSERT_EQ(menu.formatPane().category(), &catalogue.categories[row]);
        ExpectPaneShowsItsContent(menu, menu.categoryPane(), category);
        // Down to the end in wheel notches and button steps, with the pointer on a format, then
        // back up by odd amounts.
        for (int step = 0; step < 100 && menu.button(CXMenuDlg::kFormatDownId)->isEnabled(); ++step) {
            if (step % 2)
                menu.button(CXMenuDlg::kFormatDownId)->click();
            else
                wheel({400, 120 + 37 * (step % 8)}, -120);
            ExpectPaneShowsItsContent(menu, menu.formatPane(), category);
        }
        // These amounts are not multiples of 30, so the offset lands between row boundaries; the
        // hover y works out to 283, 255, 299, 300 and 300.
        for (int delta : {17, 45, 1, 200, 1000}) {
            menu.formatPane().Scroll(-delta);
            Hover(&menu, {400, 300 - delta % 200});
            ExpectPaneShowsItsContent(menu, menu.formatPane(), category);
        }
    }
}

}  // namespace
