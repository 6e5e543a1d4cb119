// The crop page over a 320 x 240 source, with recording filters in place of the editing graphs.

#include "edit/pages/crop_page.h"

#include <gtest/gtest.h>
#include <QLabel>
#include <QTest>
#include <memory>

#include "controls/alpha_button.h"
#include "controls/control_id.h"
#include "controls/gui_font.h"
#include "edit/pages/number_edit.h"
#include "tests/edit/pages/page_fixture.h"
#include "tests/support/mouse_input.h"
#include "tests/support/recording_filter.h"
#include "tests/support/skin_failure_recorder.h"

namespace {

using Calls = std::vector<std::string>;

// Builds a CCropProgertyPage over the fixture's settings and host, with two recording filters
// standing in for the crop and crop-frame graphs. Tests read the page back through its controls,
// the filters' recorded calls, and the settings' committed and live margins.
class CropPageTest : public EditPageTest {
protected:
    // A page as the dialog makes it: filters first, then the initialisation. The filters' calls
    // so far are forgotten.
    CCropProgertyPage& Open()
    {
        // The filters are attached before InitDialog so that the initial Enable and SetRect calls
        // reach them. Clearing them afterwards leaves only the calls a test itself causes.
        page = std::make_unique<CCropProgertyPage>(&settings, &host);
        page->SetFilters(&crop, &frame);
        page->InitDialog();
        crop.ClearCalls();
        frame.ClearCalls();
        return *page;
    }

    // The casts are unchecked, so they rely on each id naming a CNumberEdit or a CSpinButtonCtrl
    // on the page.
    CNumberEdit* Edit(int id) const { return static_cast<CNumberEdit*>(FindControlById(page.get(), id)); }
    CSpinButtonCtrl* Spin(int id) const { return static_cast<CSpinButtonCtrl*>(FindControlById(page.get(), id)); }

    // The four fields as the user sees them.
    std::vector<QString> Fields() const
    {
        // The order is left, top, width, height: the fields show the crop as a rectangle, while
        // the settings hold four margins.
        return {Edit(CCropProgertyPage::IDC_LEFT)->text(), Edit(CCropProgertyPage::IDC_TOP)->text(),
                Edit(CCropProgertyPage::IDC_WIDTH)->text(), Edit(CCropProgertyPage::IDC_HEIGHT)->text()};
    }
    QRect LiveCrop() const
    {
        // Packs the four live margins into a QRect only so they compare in one step; the QRect's
        // own width and height mean nothing here.
        return QRect(QPoint(settings.live_crop_left, settings.live_crop_top),
                     QPoint(settings.live_crop_right, settings.live_crop_bottom));
    }
    void SetCommittedCrop(int left, int top, int right, int bottom)
    {
        // These committed margins are what InitDialog loads; the live margins are written by the
        // page afterwards.
        settings.crop_left = left;
        settings.crop_top = top;
        settings.crop_right = right;
        settings.crop_bottom = bottom;
    }

    // Each filter records its calls as text and keeps its last rectangle and enabled state in rect
    // and enabled.
    RecordingFilter crop{FILTER_CROP};
    RecordingFilter frame{FILTER_CROP_FRAME};
    std::unique_ptr<CCropProgertyPage> page;
};

// Margins as a QRect's corners: (left, top) and (right, bottom).
QRect Margins(int left, int top, int right, int bottom)
{
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

TEST_F(CropPageTest, OpensWithTheCommittedCropInFieldsFiltersAndLiveCrop)
{
    SetCommittedCrop(10, 20, 30, 40);
    // A stale live margin, which opening must overwrite with the committed one.
    settings.live_crop_left = 99;
    page = std::make_unique<CCropProgertyPage>(&settings, &host);
    page->SetFilters(&crop, &frame);
    page->InitDialog();

    // With margins 10, 20, 30, 40 on 320 x 240, the width is 320 - 10 - 30 = 280 and the height is
    // 240 - 20 - 40 = 180.
    EXPECT_EQ(Fields(), (std::vector<QString>{"10", "20", "280", "180"}));
    // The two filters get the same calls in opposite orders: the crop filter is enabled before it
    // gets its rectangle, and the frame filter after.
    EXPECT_EQ(crop.calls, (Calls{"Enable(1)", "SetRect(10,20,280,180)"}));
    EXPECT_EQ(frame.calls, (Calls{"SetRect(10,20,280,180)", "Enable(1)"}));
    // Opening copies the committed margins into the live ones, yet the page is not marked modified
    // and the host gets no modified message.
    EXPECT_EQ(LiveCrop(), Margins(10, 20, 30, 40));
    EXPECT_EQ(page->GetObjectRect(), QRect(10, 20, 280, 180));
    EXPECT_EQ(page->GetEditView(), PreviewView::Source);
    EXPECT_FALSE(page->IsModified());
    EXPECT_EQ(host.modifiedMessages, 0);

    // The left and width spins reach the frame width, and the top and height spins reach the frame
    // height; each starts at 0.
    const std::pair<int, int> ranges[] = {{CCropProgertyPage::IDC_LEFT_SPIN, 320},
                                          {CCropProgertyPage::IDC_TOP_SPIN, 240},
                                          {CCropProgertyPage::IDC_WIDTH_SPIN, 320},
                                          {CCropProgertyPage::IDC_HEIGHT_SPIN, 240}};
    for (const auto& [id, upper] : ranges) {
        EXPECT_EQ(Spin(id)->lower(), 0) << id;
        EXPECT_EQ(Spin(id)->upper(), upper) << id;
    }
}

// One value typed into one field, starting from a committed crop given as a rectangle, with the
// rectangle the page must end on.
struct ClampCase {
    const char* name;
    // Lets gtest print each case by its name.
    friend void PrintTo(const ClampCase& c, std::ostream* out) { *out << c.name; }
    QRect start;  // the committed crop as a rectangle
    int field;
    const char* typed;
    QRect expected;
};

// Runs the clamp test once for each ClampCase listed in the instantiation below.
class CropClampTest : public CropPageTest, public ::testing::WithParamInterface<ClampCase> {};

TEST_P(CropClampTest, TypedValueIsClampedIntoTheFrame)
{
    const ClampCase& c = GetParam();
    // Turns the start rectangle back into margins. For QRect(100, 0, 50, 240), the right margin is
    // 320 - 100 - 50 = 170 and the bottom is 240 - 0 - 240 = 0.
    SetCommittedCrop(c.start.x(), c.start.y(), 320 - c.start.x() - c.start.width(),
                     240 - c.start.y() - c.start.height());
    Open();

    // The text goes in as user input, so the page clamps it as it would for the user.
    TypeText(Edit(c.field), QString::fromUtf8(c.typed));

    const QRect& e = c.expected;
    EXPECT_EQ(page->GetObjectRect(), e);
    // The field must show the clamped value, not what was typed.
    EXPECT_EQ(Fields(), (std::vector<QString>{QString::number(e.x()), QString::number(e.y()),
                                              QString::number(e.width()), QString::number(e.height())}));
    EXPECT_EQ(crop.rect, e);
    EXPECT_TRUE(crop.enabled);
    EXPECT_EQ(frame.rect, e);
    // The live crop is the clamped rectangle turned back into margins.
    EXPECT_EQ(LiveCrop(), Margins(e.x(), e.y(), 320 - e.x() - e.width(), 240 - e.y() - e.height()));
    // Clamping is silent: the page becomes modified and the host is told, but no message box
    // appears.
    EXPECT_TRUE(page->IsModified());
    EXPECT_GE(host.modifiedMessages, 1);
    EXPECT_TRUE(boxes.requests.empty()) << boxes.texts().join('|').toStdString();
}

// Left stops at the last column, 319, with width 1. A new left narrows a width that no longer fits
// (320 - 100 = 220) but keeps one that does (50 + 100 <= 320), and top does the same with rows. A
// width or height of 0, or one past the frame, takes the rest: 320 - 100 = 220 columns, or 240 -
// 40 = 200 rows.
INSTANTIATE_TEST_SUITE_P(Fields, CropClampTest,
                         ::testing::Values(ClampCase{"LeftPastTheFrameStopsAtItsLastColumn", QRect(0, 0, 320, 240),
                                                     CCropProgertyPage::IDC_LEFT, "400", QRect(319, 0, 1, 240)},
                                           ClampCase{"LeftOfTheFrameWidth", QRect(0, 0, 320, 240),
                                                     CCropProgertyPage::IDC_LEFT, "320", QRect(319, 0, 1, 240)},
                                           ClampCase{"LeftNarrowsAWidthThatNoLongerFits", QRect(0, 0, 320, 240),
                                                     CCropProgertyPage::IDC_LEFT, "100", QRect(100, 0, 220, 240)},
                                           ClampCase{"LeftKeepsAWidthThatFits", QRect(0, 0, 100, 240),
                                                     CCropProgertyPage::IDC_LEFT, "50", QRect(50, 0, 100, 240)},
                                           ClampCase{"TopPastTheFrameStopsAtItsLastRow", QRect(0, 0, 320, 240),
                                                     CCropProgertyPage::IDC_TOP, "999", QRect(0, 239, 320, 1)},
                                           ClampCase{"TopLowersAHeightThatNoLongerFits", QRect(0, 0, 320, 240),
                                                     CCropProgertyPage::IDC_TOP, "40", QRect(0, 40, 320, 200)},
                                           ClampCase{"WidthZeroTakesTheRestOfTheRow", QRect(100, 0, 50, 240),
                                                     CCropProgertyPage::IDC_WIDTH, "0", QRect(100, 0, 220, 240)},
                                           ClampCase{"WidthTooWideTakesTheRestOfTheRow", QRect(100, 0, 50, 240),
                                                     CCropProgertyPage::IDC_WIDTH, "500", QRect(100, 0, 220, 240)},
                                           ClampCase{"WidthThatFitsIsKept", QRect(100, 0, 50, 240),
                                                     CCropProgertyPage::IDC_WIDTH, "80", QRect(100, 0, 80, 240)},
                                           ClampCase{"HeightZeroTakesTheRestOfTheColumn", QRect(0, 40, 320, 50),
                                                     CCropProgertyPage::IDC_HEIGHT, "0", QRect(0, 40, 320, 200)},
                                           ClampCase{"HeightTooTallTakesTheRestOfTheColumn", QRect(0, 40, 320, 50),
                                                     CCropProgertyPage::IDC_HEIGHT, "300", QRect(0, 40, 320, 200)},
                                           ClampCase{"HeightThatFitsIsKept", QRect(0, 40, 320, 50),
                                                     CCropProgertyPage::IDC_HEIGHT, "120", QRect(0, 40, 320, 120)}),
                         CaseName<ClampCase>);

// An empty field is refused with one message box, and it gets back the value it had, so the
// rectangle is unchanged.
TEST_F(CropPageTest, FieldWithoutANumberAsksForAnIntegerAndGetsItsValueBack)
{
    SetCommittedCrop(10, 20, 30, 40);
    Open();
    CNumberEdit* width = Edit(CCropProgertyPage::IDC_WIDTH);

    width->clear();

    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Enter an integer.")});
    // The field shows 280 again, the width derived from margins 10 and 30.
    EXPECT_EQ(width->text(), QStringLiteral("280"));
    EXPECT_EQ(page->GetObjectRect(), QRect(10, 20, 280, 180));
}

TEST_F(CropPageTest, FieldsTakeDigitsOnly)
{
    Open();
    CNumberEdit* left = Edit(CCropProgertyPage::IDC_LEFT);

    // The minus sign and the letter are dropped, so the field reads 57 and the width becomes 320 -
    // 57 = 263.
    TypeText(left, QStringLiteral("-5x7"));

    EXPECT_EQ(left->text(), QStringLiteral("57"));
    EXPECT_EQ(page->GetObjectRect(), QRect(57, 0, 263, 240));
}

TEST_F(CropPageTest, SpinsStepWithinTheirRangeAndThePageClamps)
{
    Open();
    // Left 319 leaves a width of 1; the crop calls from this typing are cleared so that only the
    // step's calls are checked.
    TypeText(Edit(CCropProgertyPage::IDC_LEFT), QStringLiteral("319"));
    crop.ClearCalls();

    // The spin may reach the frame width; the page keeps the last column.
    Spin(CCropProgertyPage::IDC_LEFT_SPIN)->Step(1);
    // The spin's upper bound of 320 is one past the last column. The page brings the step back to
    // 319 and rewrites the field, yet still sends Enable and SetRect.
    EXPECT_EQ(page->GetObjectRect(), QRect(319, 0, 1, 240));
    EXPECT_EQ(Edit(CCropProgertyPage::IDC_LEFT)->text(), QStringLiteral("319"));
    EXPECT_EQ(crop.calls, (Calls{"Enable(1)", "SetRect(319,0,1,240)"}));

    // Stepping the width down to 0 gives the rest of the row.
    TypeText(Edit(CCropProgertyPage::IDC_LEFT), QStringLiteral("100"));
    // Width 1 at left 100: one step down reaches 0, which the page turns into the rest of the row,
    // 320 - 100 = 220.
    TypeText(Edit(CCropProgertyPage::IDC_WIDTH), QStringLiteral("1"));
    Spin(CCropProgertyPage::IDC_WIDTH_SPIN)->Step(-1);
    EXPECT_EQ(page->GetObjectRect(), QRect(100, 0, 220, 240));

    // The spin buttons: the upper half steps up, the lower half down.
    CSpinButtonCtrl* top = Spin(CCropProgertyPage::IDC_TOP_SPIN);
    // A click 2 pixels inside the top edge steps top from 0 to 1, which also lowers the height to
    // 239.
    Press(top, QPoint(top->width() / 2, 2));
    Release(top, QPoint(top->width() / 2, 2));
    EXPECT_EQ(page->GetObjectRect().top(), 1);
    // Two clicks near the bottom edge: the first brings top back to 0, and the second leaves it at
    // the spin's lower bound of 0. The height stays 239.
    Press(top, QPoint(top->width() / 2, top->height() - 2));
    Release(top, QPoint(top->width() / 2, top->height() - 2));
    Press(top, QPoint(top->width() / 2, top->height() - 2));
    Release(top, QPoint(top->width() / 2, top->height() - 2));
    EXPECT_EQ(page->GetObjectRect().top(), 0);

    // The arrow keys in a field step it like its spin.
    QTest::keyClick(Edit(CCropProgertyPage::IDC_TOP), Qt::Key_Up);
    QTest::keyClick(Edit(CCropProgertyPage::IDC_TOP), Qt::Key_Up);
    QTest::keyClick(Edit(CCropProgertyPage::IDC_TOP), Qt::Key_Down);
    // Top goes 1, 2, 1. At 2, the height of 239 no longer fits and drops to 238; going back to 1
    // does not raise it again, hence 238.
    EXPECT_EQ(page->GetObjectRect(), QRect(100, 1, 220, 238));
    EXPECT_TRUE(boxes.requests.empty());
}

// On a 1920 x 1080 source, values past 999 must show and read back as plain digits. Two steps from
// 999 give 1001 and a width of 1920 - 1001 = 919.
TEST_F(CropPageTest, LargeNumbersStepAndReadBackWithoutSeparators)
{
    settings.source_width = 1920;
    settings.source_height = 1080;
    Open();
    TypeText(Edit(CCropProgertyPage::IDC_LEFT), QStringLiteral("999"));

    Spin(CCropProgertyPage::IDC_LEFT_SPIN)->Step(1);
    Spin(CCropProgertyPage::IDC_LEFT_SPIN)->Step(1);

    EXPECT_EQ(Edit(CCropProgertyPage::IDC_LEFT)->text(), QStringLiteral("1001"));
    EXPECT_EQ(page->GetObjectRect(), QRect(1001, 0, 919, 1080));
    EXPECT_TRUE(boxes.requests.empty()) << boxes.texts().join('|').toStdString();
}

// Reset sets all four margins to 0 and keeps the crop filter enabled; the frame filter gets only
// the new rectangle, with no Enable call.
TEST_F(CropPageTest, ResetGivesTheWholeFrameWithTheCropStillOn)
{
    SetCommittedCrop(10, 20, 30, 40);
    Open();

    static_cast<CAlphaButton*>(FindControlById(page.get(), CCropProgertyPage::IDC_RESET))->click();

    EXPECT_EQ(page->GetObjectRect(), QRect(0, 0, 320, 240));
    EXPECT_EQ(Fields(), (std::vector<QString>{"0", "0", "320", "240"}));
    EXPECT_EQ(crop.calls, (Calls{"Enable(1)", "SetRect(0,0,320,240)"}));
    EXPECT_EQ(frame.calls, (Calls{"SetRect(0,0,320,240)"}));
    EXPECT_EQ(LiveCrop(), Margins(0, 0, 0, 0));
    // The whole reset sends one modified message.
    EXPECT_EQ(host.modifiedMessages, 1);
    // Only the live crop follows before the page is saved.
    EXPECT_EQ(settings.crop_left, 10);
    EXPECT_EQ(settings.crop_bottom, 40);
}

// The press 2 pixels from the left edge falls inside its 5-pixel zone and picks that edge. The
// edge then follows the pointer's x offset from the press: 32 - 2 = 30, then 42 - 2 = 40.
TEST_F(CropPageTest, DragInTheSourceViewWritesFieldsFiltersAndLiveCrop)
{
    Open();
    // The source view shows the 320 x 240 frame one to one: the edge zones reach 5 pixels out.
    const QRect display(0, 0, 320, 240);

    EXPECT_EQ(page->OnPreviewButtonDown(display, QPoint(2, 120)), Qt::SizeHorCursor);
    // The 5-pixel change in y moves nothing, since only the left edge is being dragged.
    page->OnPreviewMouseMove(true, QPoint(32, 125), display);
    page->OnPreviewMouseMove(true, QPoint(42, 125), display);
    page->OnPreviewButtonUp(display, QPoint(42, 125));

    EXPECT_EQ(page->GetObjectRect(), QRect(40, 0, 280, 240));
    EXPECT_EQ(Fields(), (std::vector<QString>{"40", "0", "280", "240"}));
    // Each move sends one Enable and SetRect pair, and the release adds no filter call.
    EXPECT_EQ(crop.calls, (Calls{"Enable(1)", "SetRect(30,0,290,240)", "Enable(1)", "SetRect(40,0,280,240)"}));
    EXPECT_EQ(frame.calls, (Calls{"SetRect(30,0,290,240)", "SetRect(40,0,280,240)"}));
    EXPECT_EQ(LiveCrop(), Margins(40, 0, 0, 0));
    // One modified message per move.
    EXPECT_EQ(host.modifiedMessages, 2);
    EXPECT_TRUE(page->IsModified());
    // Dragging changes only the live crop; the committed margins wait for SaveToSettings.
    EXPECT_EQ(settings.crop_left, 0);
}

// A drag operation called directly on the page, with the rectangle it must produce.
struct DragCase {
    const char* name;
    friend void PrintTo(const DragCase& c, std::ostream* out) { *out << c.name; }
    std::function<void(CCropProgertyPage&)> drag;
    QRect expected;
};

class CropDragTest : public CropPageTest, public ::testing::WithParamInterface<DragCase> {};

// From (40, 30, 200, 150) in the 320 x 240 frame.
TEST_P(CropDragTest, EachOperationMovesItsEdges)
{
    // Margins 40, 30, 80, 60 give the rectangle (40, 30, 200, 150): 320 - 40 - 80 = 200 and 240 -
    // 30 - 60 = 150.
    SetCommittedCrop(40, 30, 80, 60);
    Open();

    GetParam().drag(*page);

    EXPECT_EQ(page->GetObjectRect(), GetParam().expected);
    EXPECT_EQ(crop.rect, GetParam().expected);
}

// Edges stop at the frame and keep a size of at least 1. Right 500 stops at width 320 - 40 = 280,
// and Bottom -200 stops at height 1. BottomLeft's left edge stops at 0 with the right edge fixed
// at 240, giving width 240 and height 240 - 30 = 210. Move keeps the size, stopping at x 320 - 200
// = 120 and y 0.
INSTANTIATE_TEST_SUITE_P(
    Operations, CropDragTest,
    ::testing::Values(
        DragCase{"Left", [](CCropProgertyPage& p) { p.DragLeft(-10); }, QRect(30, 30, 210, 150)},
        DragCase{"Right", [](CCropProgertyPage& p) { p.DragRight(500); }, QRect(40, 30, 280, 150)},
        DragCase{"Top", [](CCropProgertyPage& p) { p.DragTop(5); }, QRect(40, 35, 200, 145)},
        DragCase{"Bottom", [](CCropProgertyPage& p) { p.DragBottom(-200); }, QRect(40, 30, 200, 1)},
        DragCase{"TopLeft", [](CCropProgertyPage& p) { p.DragTopLeft(10, 20); }, QRect(50, 50, 190, 130)},
        // The vertical delta comes first.
        DragCase{"TopRight", [](CCropProgertyPage& p) { p.DragTopRight(10, -20); }, QRect(40, 40, 180, 140)},
        DragCase{"BottomRight", [](CCropProgertyPage& p) { p.DragBottomRight(10, 20); }, QRect(40, 30, 210, 170)},
        DragCase{"BottomLeft", [](CCropProgertyPage& p) { p.DragBottomLeft(-50, 100); }, QRect(0, 30, 240, 210)},
        DragCase{"Move", [](CCropProgertyPage& p) { p.DragMove(100, -50); }, QRect(120, 0, 200, 150)}),
    CaseName<DragCase>);

// All labels share one size. Each group of label, field and spin is placed on one row, and the
// reset button follows the last spin.
TEST_F(CropPageTest, GroupsStandInOneRowFromTheFirstLabel)
{
    Open();
    const int labelIds[] = {CCropProgertyPage::IDC_LEFT_LABEL, CCropProgertyPage::IDC_TOP_LABEL,
                            CCropProgertyPage::IDC_WIDTH_LABEL, CCropProgertyPage::IDC_HEIGHT_LABEL};
    // One size for all: "Width:"'s, or the widest label's when the font makes another wider, so that
    // no label is cut off.
    QSize label = GetWindowTextExtent(FindControlById(page.get(), CCropProgertyPage::IDC_WIDTH_LABEL));
    // The label text must have a measurable width for the size checks below to mean anything.
    ASSERT_GT(label.width(), 0);
    for (int id : labelIds) {
        const QSize own = GetWindowTextExtent(FindControlById(page.get(), id));
        label = label.expandedTo(own);
    }
    const int editIds[] = {CCropProgertyPage::IDC_LEFT, CCropProgertyPage::IDC_TOP, CCropProgertyPage::IDC_WIDTH,
                           CCropProgertyPage::IDC_HEIGHT};
    const int spinIds[] = {CCropProgertyPage::IDC_LEFT_SPIN, CCropProgertyPage::IDC_TOP_SPIN,
                           CCropProgertyPage::IDC_WIDTH_SPIN, CCropProgertyPage::IDC_HEIGHT_SPIN};
    // Labels start at x 23 and sit at y 39, while fields and spins sit at y 34.
    int labelLeft = 23;
    QRect spin;
    for (int i = 0; i < 4; ++i) {
        const QRect expectedLabel(QPoint(labelLeft, 39), label);
        QWidget* shown = FindControlById(page.get(), labelIds[i]);
        EXPECT_EQ(shown->geometry(), expectedLabel) << i;
        EXPECT_GE(shown->width(), GetWindowTextExtent(shown).width()) << "label cut off: " << i;
        // Each field starts 2 pixels right of its label and is 54 x 24.
        const QRect edit(expectedLabel.x() + expectedLabel.width() + 2, 34, 54, 24);
        EXPECT_EQ(FindControlById(page.get(), editIds[i])->geometry(), edit) << i;
        // The 17-pixel spin starts 52 pixels into the 54-pixel field, overlapping its last 2
        // columns.
        spin = QRect(edit.x() + 52, 34, 17, 24);
        EXPECT_EQ(FindControlById(page.get(), spinIds[i])->geometry(), spin) << i;
        // The next group's label starts 102 pixels after this label's right side.
        labelLeft = expectedLabel.x() + expectedLabel.width() + 102;
    }
    auto* reset = static_cast<CAlphaButton*>(FindControlById(page.get(), CCropProgertyPage::IDC_RESET));
    // The reset button sits 20 pixels past the last spin and is sized to one frame of its picture
    // strip.
    EXPECT_EQ(reset->geometry(), QRect(QPoint(spin.x() + 17 + 20, 34), reset->strip().GetFrameSize()));
    EXPECT_FALSE(reset->strip().GetFrameSize().isEmpty());
}

// Before InitDialog the controls already exist, but typing into them changes nothing the test can
// observe.
TEST_F(CropPageTest, ChangesBeforeTheInitialisationAreIgnored)
{
    SetCommittedCrop(10, 20, 30, 40);
    // A full text dump of the settings, used to show that nothing in them changed.
    const std::string before = SettingsText(settings, true);
    page = std::make_unique<CCropProgertyPage>(&settings, &host);
    page->SetFilters(&crop, &frame);

    TypeText(Edit(CCropProgertyPage::IDC_LEFT), QStringLiteral("100"));

    EXPECT_FALSE(page->IsModified());
    EXPECT_EQ(host.modifiedMessages, 0);
    EXPECT_TRUE(crop.calls.empty());
    EXPECT_EQ(SettingsText(settings, true), before);
    page->InitDialog();
    // InitDialog then fills the field from the committed margins, not from the typed 100.
    EXPECT_EQ(Edit(CCropProgertyPage::IDC_LEFT)->text(), QStringLiteral("10"));
}

// SaveToSettings returns true either way, but only a modified page copies its rectangle into both
// the committed and the live margins.
TEST_F(CropPageTest, SavingCommitsOnlyAModifiedPage)
{
    SetCommittedCrop(10, 20, 30, 40);
    Open();
    // Something else moved the live crop; an unmodified page leaves the committed crop alone.
    settings.live_crop_left = 5;
    EXPECT_TRUE(page->SaveToSettings());
    EXPECT_EQ(settings.crop_left, 10);
    EXPECT_EQ(settings.live_crop_left, 5);

    // Width 100 from left 10 leaves a right margin of 320 - 10 - 100 = 210.
    TypeText(Edit(CCropProgertyPage::IDC_WIDTH), QStringLiteral("100"));
    EXPECT_TRUE(page->SaveToSettings());

    EXPECT_EQ(Margins(settings.crop_left, settings.crop_top, settings.crop_right, settings.crop_bottom),
              Margins(10, 20, 210, 40));
    EXPECT_EQ(LiveCrop(), Margins(10, 20, 210, 40));
    // Saving clears the modified flag.
    EXPECT_FALSE(page->IsModified());
}

// Without SetFilters, typing, dragging and saving still work on the settings alone.
TEST_F(CropPageTest, WithoutFiltersThePageStillEditsAndCommits)
{
    page = std::make_unique<CCropProgertyPage>(&settings, &host);
    page->InitDialog();

    TypeText(Edit(CCropProgertyPage::IDC_TOP), QStringLiteral("40"));
    // DragLeft(8) from left 0 moves the left edge to 8, while the right edge stays at the frame.
    page->DragLeft(8);
    page->SaveToSettings();

    EXPECT_EQ(Margins(settings.crop_left, settings.crop_top, settings.crop_right, settings.crop_bottom),
              Margins(8, 40, 0, 0));
}

// A missing reset picture is reported once as LoadResources, and the page still loads the
// committed crop into its fields and the filter.
TEST_F(CropPageTest, MissingResetPictureIsReportedAndThePageStillLoads)
{
    SkinFailureRecorder failures;
    // The picture is removed before Open, so the page meets the missing file while it initialises.
    folder.Remove("images/button_reset.png");
    SetCommittedCrop(10, 20, 30, 40);

    Open();

    EXPECT_EQ(failures.failures, std::vector<SkinFailure>{SkinFailure::LoadResources});
    EXPECT_EQ(Fields(), (std::vector<QString>{"10", "20", "280", "180"}));
    EXPECT_EQ(crop.rect, QRect(10, 20, 280, 180));
}

}  // namespace
