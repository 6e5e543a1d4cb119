// Over the five pages: a change leaves the task's edits as they were until the dialog saves the
// page (the live crop and the trim page's Reset are the exceptions, checked with their pages).

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <memory>

#include "controls/control_id.h"
#include "controls/control_messages.h"
#include "controls/x_slider_ctrl.h"
#include "edit/pages/crop_page.h"
#include "edit/pages/effect_page.h"
#include "edit/pages/image_watermark_page.h"
#include "edit/pages/text_watermark_page.h"
#include "edit/pages/trim_page.h"
#include "tests/edit/pages/page_fixture.h"

namespace {

// One parameterised case: a factory for the page over the given edits and parent, the user action
// to perform on it, and the prediction of what the save writes.
struct PageCase {
    const char* name;
    // Lets gtest print a case by its name in failure output instead of its raw bytes.
    friend void PrintTo(const PageCase& c, std::ostream* out) { *out << c.name; }
    std::function<std::unique_ptr<CPreviewPageBase>(EditSettings*, QWidget*)> make;
    std::function<void(CPreviewPageBase&)> change;
    // What the save writes, put into a copy of the edits before the change; what cannot be known
    // beforehand (the names of fresh picture files) is taken from the saved edits and checked here.
    std::function<void(EditSettings& expected, const EditSettings& saved)> saved;
};

// Turns a page type into the factory a PageCase holds, so each case names only its page class.
template <typename Page>
std::function<std::unique_ptr<CPreviewPageBase>(EditSettings*, QWidget*)> Make()
{
    return [](EditSettings* settings, QWidget* parent) { return std::make_unique<Page>(settings, parent); };
}

void Type(CPreviewPageBase& page, int id, const char* text)
{
    // Looks the field up by its control id and types over it, so the page's own change handling
    // runs.
    TypeText(static_cast<QLineEdit*>(FindControlById(&page, id)), QString::fromUtf8(text));
}

void Click(CPreviewPageBase& page, int id)
{
    static_cast<QAbstractButton*>(FindControlById(&page, id))->click();
}

void Slide(CPreviewPageBase& page, int id, int position)
{
    static_cast<CXSliderCtrl*>(FindControlById(&page, id))->setValue(position);
    // setValue only moves the slider, so the position-changed event is also sent to the page with
    // the same id and position.
    SendControlEvent(&page, WM_XSLIDER_POSCHANGED, id, position);
}

class PageSettingsTest : public EditPageTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(PageSettingsTest, EditsChangeOnlyWhenThePageIsSaved)
{
    const PageCase& c = GetParam();
    // Crop, trim and hue start away from their defaults so that the reset cases have something to
    // undo.
    settings.crop_left = 8;
    settings.crop_right = 12;
    settings.trim_start = 3000;
    settings.trim_end = 60000;
    settings.hue = 45;
    // Copied before the page exists, so each case's prediction only sets the fields its change
    // alters.
    EditSettings expected = settings;
    const std::string before = SettingsText(settings, false);
    std::unique_ptr<CPreviewPageBase> page = c.make(&settings, &host);
    page->InitDialog();

    c.change(*page);

    EXPECT_TRUE(page->IsModified());
    EXPECT_GE(host.modifiedMessages, 1);
    // The edits must still match the snapshot taken before the change; the live crop is excluded
    // because the crop page writes it at once.
    EXPECT_EQ(SettingsText(settings, false), before);
    EXPECT_TRUE(page->SaveToSettings());
    c.saved(expected, settings);
    EXPECT_EQ(SettingsText(settings, false), SettingsText(expected, false));
    // Also fails a case whose change saved nothing at all.
    EXPECT_NE(SettingsText(settings, false), before);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, PageSettingsTest,
    ::testing::Values(PageCase{"CropTyped", Make<CCropProgertyPage>(),
                               [](CPreviewPageBase& p) { Type(p, CCropProgertyPage::IDC_HEIGHT, "200"); },
                               [](EditSettings& s, const EditSettings&) { s.crop_bottom = 40; }},
                      PageCase{"CropDragged", Make<CCropProgertyPage>(), [](CPreviewPageBase& p) { p.DragMove(-8, 0); },
                               [](EditSettings& s, const EditSettings&) {
                                   // The drag shifts the crop 8 to the left, from crop_left 8 to
                                   // 0, so the right crop grows from 12 to 12 + 8 = 20.
                                   s.crop_left = 0;
                                   s.crop_right = 20;
                               }},
                      PageCase{"CropReset", Make<CCropProgertyPage>(),
                               [](CPreviewPageBase& p) { Click(p, CCropProgertyPage::IDC_RESET); },
                               [](EditSettings& s, const EditSettings&) {
                                   // Reset clears the crop; top and bottom were already 0, so only
                                   // left and right change.
                                   s.crop_left = 0;
                                   s.crop_right = 0;
                               }},
                      PageCase{"TrimTyped", Make<CTrimPropertyPage>(),
                               [](CPreviewPageBase& p) { Type(p, CTrimPropertyPage::IDC_START, "0:0:10"); },
                               [](EditSettings& s, const EditSettings&) { s.trim_start = 10000; }},
                      PageCase{"TrimMarker", Make<CTrimPropertyPage>(),
                               [](CPreviewPageBase& p) {
                                   // Calls the page's slider handler directly with a position in
                                   // ms that lies inside the 3000..60000 trim set above.
                                   static_cast<CTrimPropertyPage&>(p).SetTrimEndFromSlider(45000);
                               },
                               [](EditSettings& s, const EditSettings&) { s.trim_end = 45000; }},
                      PageCase{"EffectSlider", Make<CEffectPropertyPage>(),
                               [](CPreviewPageBase& p) { Slide(p, CEffectPropertyPage::IDC_BRIGHTNESS, 20); },
                               [](EditSettings& s, const EditSettings&) { s.brightness = 51; }},
                      PageCase{"EffectReset", Make<CEffectPropertyPage>(),
                               [](CPreviewPageBase& p) { Click(p, CEffectPropertyPage::IDC_RESET); },
                               [](EditSettings& s, const EditSettings&) { s.hue = 0; }},
                      PageCase{"TextWatermarkTyped", Make<CTextWatermarkPropertyPage>(),
                               [](CPreviewPageBase& p) {
                                   // The watermark starts switched off in fresh edits, so it is
                                   // enabled first or the typed text would have no effect on the
                                   // save.
                                   Click(p, CTextWatermarkPropertyPage::IDC_ENABLE);
                                   // The key clicks go straight to the text control found by id;
                                   // the prediction expects exactly "Hi", so they add to an empty
                                   // text.
                                   QTest::keyClicks(FindControlById(&p, CTextWatermarkPropertyPage::IDC_TEXT),
                                                    QStringLiteral("Hi"));
                               },
                               [](EditSettings& s, const EditSettings& saved) {
                                   TextWatermarkSettings& text = s.text_watermark;
                                   text.enabled = true;
                                   text.text = "Hi";
                                   // The rendered text's size and files.
                                   text.width = saved.text_watermark.width;
                                   text.height = saved.text_watermark.height;
                                   text.image_path = saved.text_watermark.image_path;
                                   text.mask_path = saved.text_watermark.mask_path;
                                   // With size and files copied from the saved edits, these checks
                                   // still prove that a picture of nonzero width was written.
                                   EXPECT_GT(text.width, 0);
                                   EXPECT_FALSE(text.image_path.empty());
                               }},
                      PageCase{"ImageWatermarkEnabled", Make<CImageWatermarkPropertyPage>(),
                               [](CPreviewPageBase& p) { Click(p, CImageWatermarkPropertyPage::IDC_ENABLE); },
                               [](EditSettings& s, const EditSettings&) { s.image_watermark.enabled = true; }}),
    CaseName<PageCase>);

}  // namespace
