// The effect page with a recording effect filter.

#include "edit/pages/effect_page.h"

#include <gtest/gtest.h>
#include <memory>

#include "controls/alpha_button.h"
#include "controls/control_id.h"
#include "controls/control_messages.h"
#include "controls/x_slider_ctrl.h"
#include "tests/edit/pages/page_fixture.h"
#include "tests/support/mouse_input.h"
#include "tests/support/recording_filter.h"
#include "tests/support/skin_failure_recorder.h"

namespace {

using Calls = std::vector<std::string>;

// Builds a CEffectPropertyPage over the fixture's settings and host with one recording effect
// filter. Tests move the three sliders and read back positions, filter calls and stored values.
class EffectPageTest : public EditPageTest {
protected:
    // The filter goes in before InitDialog and its calls are not cleared, so tests see what
    // initialisation sends.
    CEffectPropertyPage& Open()
    {
        page = std::make_unique<CEffectPropertyPage>(&settings, &host);
        page->SetFilter(&filter);
        page->InitDialog();
        return *page;
    }

    CXSliderCtrl* Slider(int id) const { return static_cast<CXSliderCtrl*>(FindControlById(page.get(), id)); }
    std::vector<int> Positions() const
    {
        return {Slider(CEffectPropertyPage::IDC_BRIGHTNESS)->value(),
                Slider(CEffectPropertyPage::IDC_CONTRAST)->value(),
                Slider(CEffectPropertyPage::IDC_SATURATION)->value()};
    }
    // The slider moved by the user: its thumb goes there and it tells the page.
    void Move(int id, int position)
    {
        Slider(id)->setValue(position);
        SendControlEvent(page.get(), WM_XSLIDER_POSCHANGED, id, position);
    }

    RecordingFilter filter{FILTER_EFFECT};
    std::unique_ptr<CEffectPropertyPage> page;
};

// Neutral values put brightness at 0 and contrast and saturation at -80 on a -100 to 100 range.
// With all three neutral, the filter gets only Enable(0).
TEST_F(EffectPageTest, FreshValuesShowNeutralSlidersAndTheFilterOff)
{
    Open();

    EXPECT_EQ(Positions(), (std::vector<int>{0, -80, -80}));
    for (int id : {CEffectPropertyPage::IDC_BRIGHTNESS, CEffectPropertyPage::IDC_CONTRAST,
                   CEffectPropertyPage::IDC_SATURATION}) {
        EXPECT_EQ(Slider(id)->minimum(), -100);
        EXPECT_EQ(Slider(id)->maximum(), 100);
    }
    EXPECT_EQ(filter.calls, Calls{"Enable(0)"});
    EXPECT_EQ(host.modifiedMessages, 0);
    EXPECT_EQ(page->GetEditView(), PreviewView::None);
}

// Brightness moves 2.55 per step, and contrast and saturation move 0.05 per step from 1.0 at -80.
// So 51 / 2.55 = 20, -80 + (2 - 1) / 0.05 = -60, and -80 + (0.5 - 1) / 0.05 = -90.
TEST_F(EffectPageTest, StoredValuesOpenOnTheirSlidersAndInTheFilter)
{
    settings.brightness = 51;
    settings.contrast = 2;
    settings.saturation = 0.5f;
    Open();

    EXPECT_EQ(Positions(), (std::vector<int>{20, -60, -90}));
    // Once on, the filter gets all three values after Enable(1), including those still at neutral.
    EXPECT_EQ(filter.calls, (Calls{"Enable(1)", "SetBrightness(51)", "SetContrast(2)", "SetSaturation(0.5)"}));
}

TEST_F(EffectPageTest, FilterSwitchesOffExactlyAtTheNeutralPositions)
{
    Open();
    filter.ClearCalls();

    // One step off neutral, -79, gives a contrast of 1 + 0.05 = 1.05 and switches the filter on.
    Move(CEffectPropertyPage::IDC_CONTRAST, -79);
    EXPECT_EQ(filter.calls, (Calls{"Enable(1)", "SetBrightness(0)", "SetContrast(1.05)", "SetSaturation(1)"}));
    EXPECT_EQ(host.modifiedMessages, 1);
    EXPECT_TRUE(page->IsModified());

    filter.ClearCalls();
    // Back at -80, every value is neutral again, so the filter is switched off and no values are
    // sent.
    Move(CEffectPropertyPage::IDC_CONTRAST, -80);
    EXPECT_EQ(filter.calls, Calls{"Enable(0)"});
    EXPECT_EQ(host.modifiedMessages, 2);
}

TEST_F(EffectPageTest, PressingASliderMovesTheFilter)
{
    Open();
    CXSliderCtrl* brightness = Slider(CEffectPropertyPage::IDC_BRIGHTNESS);
    filter.ClearCalls();

    // The far right end of the channel is the top of the range.
    Press(brightness, QPoint(brightness->width() - 1, brightness->height() / 2));
    Release(brightness, QPoint(brightness->width() - 1, brightness->height() / 2));

    EXPECT_EQ(brightness->value(), 100);
    EXPECT_EQ(filter.calls, (Calls{"Enable(1)", "SetBrightness(255)", "SetContrast(1)", "SetSaturation(1)"}));
    EXPECT_EQ(host.modifiedMessages, 1);
}

// An unknown control id, 4242, moves no slider. The page still re-sends its current values and
// tells the host it was modified.
TEST_F(EffectPageTest, MessageFromAnotherControlChangesNoValueButStillCounts)
{
    settings.brightness = 51;
    Open();
    filter.ClearCalls();

    SendControlEvent(page.get(), WM_XSLIDER_POSCHANGED, 4242, 77);

    EXPECT_EQ(filter.calls, (Calls{"Enable(1)", "SetBrightness(51)", "SetContrast(1)", "SetSaturation(1)"}));
    EXPECT_EQ(host.modifiedMessages, 1);
}

// Slider positions, with the values SaveToSettings must store for them.
struct SaveCase {
    const char* name;
    friend void PrintTo(const SaveCase& c, std::ostream* out) { *out << c.name; }
    int brightness, contrast, saturation;  // slider positions
    float storedBrightness, storedContrast, storedSaturation;
};

class EffectSaveTest : public EffectPageTest, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(EffectSaveTest, SavingStoresTheSliderValuesAndKeepsTheHue)
{
    const SaveCase& c = GetParam();
    // Hue has no slider, so saving must keep whatever was stored.
    settings.hue = 45;
    Open();
    Move(CEffectPropertyPage::IDC_BRIGHTNESS, c.brightness);
    Move(CEffectPropertyPage::IDC_CONTRAST, c.contrast);
    Move(CEffectPropertyPage::IDC_SATURATION, c.saturation);

    EXPECT_TRUE(page->SaveToSettings());

    EXPECT_EQ(settings.brightness, c.storedBrightness);
    EXPECT_EQ(settings.contrast, c.storedContrast);
    EXPECT_EQ(settings.saturation, c.storedSaturation);
    EXPECT_EQ(settings.hue, 45.0f);
    EXPECT_FALSE(page->IsModified());
}

// Top and Bottom are the ends of the range. 100 gives brightness 255 and 1 + 180 * 0.05 = 10,
// while -100 gives -255 and 1 - 20 * 0.05 = 0. Steps checks one step on each side of neutral.
INSTANTIATE_TEST_SUITE_P(Values, EffectSaveTest,
                         ::testing::Values(SaveCase{"Top", 100, 100, 100, 255.0f, 10.0f, 10.0f},
                                           SaveCase{"Bottom", -100, -100, -100, -255.0f, 0.0f, 0.0f},
                                           SaveCase{"Neutral", 0, -80, -80, 0.0f, 1.0f, 1.0f},
                                           SaveCase{"Steps", 20, -79, -81, 51.0f, 1.05f, 0.95f}),
                         CaseName<SaveCase>);

// Reset puts the sliders at neutral and switches the filter off. The stored hue, which has no
// slider, becomes 0 only on saving.
TEST_F(EffectPageTest, ResetGoesNeutralAndSetsTheHueToZero)
{
    settings.hue = 45;
    settings.brightness = 51;
    settings.contrast = 3;
    Open();
    filter.ClearCalls();

    static_cast<CAlphaButton*>(FindControlById(page.get(), CEffectPropertyPage::IDC_RESET))->click();

    EXPECT_EQ(Positions(), (std::vector<int>{0, -80, -80}));
    EXPECT_EQ(filter.calls, Calls{"Enable(0)"});
    EXPECT_EQ(host.modifiedMessages, 1);
    EXPECT_EQ(settings.hue, 45.0f);  // until saved
    page->SaveToSettings();
    EXPECT_EQ(settings.hue, 0.0f);
    EXPECT_EQ(settings.brightness, 0.0f);
    EXPECT_EQ(settings.contrast, 1.0f);
}

// With the thumb picture gone, no skin failure and no message box appear, yet the sliders still
// get their -100 to 100 ranges and stored positions.
TEST_F(EffectPageTest, MissingSkinsStillGiveRangesAndPositionsWithoutAMessage)
{
    SkinFailureRecorder failures;
    folder.Remove("images/slider_effect/thumb.png");
    settings.brightness = 51;

    Open();

    EXPECT_EQ(Positions(), (std::vector<int>{20, -80, -80}));
    for (int id : {CEffectPropertyPage::IDC_BRIGHTNESS, CEffectPropertyPage::IDC_CONTRAST,
                   CEffectPropertyPage::IDC_SATURATION}) {
        EXPECT_EQ(Slider(id)->minimum(), -100);
        EXPECT_EQ(Slider(id)->maximum(), 100);
    }
    EXPECT_TRUE(failures.failures.empty());
    EXPECT_TRUE(boxes.requests.empty());
    EXPECT_EQ(filter.calls, (Calls{"Enable(1)", "SetBrightness(51)", "SetContrast(1)", "SetSaturation(1)"}));

    // Values beyond the default trackbar range still reach the edits.
    Move(CEffectPropertyPage::IDC_SATURATION, 100);
    page->SaveToSettings();
    // Position 100 is stored as 1 + 180 * 0.05 = 10.
    EXPECT_EQ(settings.saturation, 10.0f);
}

}  // namespace
