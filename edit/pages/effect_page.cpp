/*
 * Holds brightness, contrast, saturation and hue as floats in slider units, converted to and from
 * stored units by StoredToSlider and SliderToStored. The constructor converts the stored values.
 * OnInitDialog loads the pictures, sets the ranges and positions, lays out the row and passes the
 * values to the filter. Slider moves arrive as WM_XSLIDER_POSCHANGED in event(), and each updates
 * one value, reapplies the filter and marks the page modified; Reset does the same for all four
 * values. SaveToSettings rereads the sliders and converts back.
 */
#include "edit/pages/effect_page.h"

#include <QLabel>

#include "controls/alpha_button.h"
#include "controls/control_id.h"
#include "controls/control_messages.h"
#include "controls/gui_font.h"
#include "controls/program_file.h"
#include "controls/x_slider_ctrl.h"
#include "edit/pages/page_controls.h"
#include "edit/preview/edit_filter_chain.h"
#include "engine/edit_settings.h"

namespace {

// The row: label, slider, the next group after a gap, then Reset.
constexpr QPoint kFirstLabel(23, 39);
constexpr int kSliderGap = 6;
// Tall enough for the value over the thumb and the range under the channel.
constexpr QSize kSliderSize(120, 44);
constexpr int kGroupGap = 24;
constexpr int kResetGap = 20;

constexpr int kSliderMinimum = -100;
constexpr int kSliderMaximum = 100;
const QColor kLabelColour(100, 100, 100);
const QColor kDisabledLabelColour(208, 208, 208);

}  // namespace

CEffectPropertyPage::CEffectPropertyPage(EditSettings* settings, QWidget* parent) : CPreviewPageBase(settings, parent)
{
    setFont(DefaultGuiFont());
    const char* const labelTexts[3] = {"Brightness:", "Contrast:", "Saturation:"};
    const int ids[3] = {IDC_BRIGHTNESS, IDC_CONTRAST, IDC_SATURATION};
    // The sliders are reached through the members' addresses, so that the loop can create them
    // into the named members.
    CXSliderCtrl** const sliders[3] = {&brightnessSlider_, &contrastSlider_, &saturationSlider_};
    for (int i = 0; i < 3; ++i) {
        labels_[i] = AddPageLabel(this, QString::fromUtf8(labelTexts[i]));
        *sliders[i] = new CXSliderCtrl(this);
        SetControlId(*sliders[i], ids[i]);
    }
    reset_ = AddResetButton(this, IDC_RESET);
    connect(reset_, &QPushButton::clicked, this, &CEffectPropertyPage::OnBnClickedReset);
    const EditSettings& edits = *settings;
    // The stored values are converted here, before any slider has a range; LoadSkin moves the
    // sliders to them later.
    SetTweakValues(edits.brightness, edits.contrast, edits.saturation, edits.hue);
}

void CEffectPropertyPage::SetFilter(IFilterBase* filter)
{
    filter_ = filter;
}

TweakValues CEffectPropertyPage::GetTweakValues() const
{
    TweakValues values;
    // The hue has no slider, so it returns converted from whatever SetTweakValues last set.
    values.hue = SliderToStored(EffectValue::Hue, hue_);
    values.saturation = SliderToStored(EffectValue::Saturation, saturation_);
    values.brightness = SliderToStored(EffectValue::Brightness, brightness_);
    values.contrast = SliderToStored(EffectValue::Contrast, contrast_);
    return values;
}

void CEffectPropertyPage::SetTweakValues(float brightness, float contrast, float saturation, float hue)
{
    brightness_ = StoredToSlider(EffectValue::Brightness, brightness);
    contrast_ = StoredToSlider(EffectValue::Contrast, contrast);
    saturation_ = StoredToSlider(EffectValue::Saturation, saturation);
    hue_ = StoredToSlider(EffectValue::Hue, hue);
}

void CEffectPropertyPage::OnInitDialog()
{
    // The page works without its pictures, so a missing one is not reported.
    LoadSkin();
    LayoutControls();
    ApplyToFilter();
}

bool CEffectPropertyPage::LoadSliderSkins()
{
    QString folder;
    // ProgramFilePath with an empty name fills folder, to which each picture's relative path is
    // appended; if it fails, no slider gets pictures.
    if (!ProgramFilePath(QString(), folder))
        return false;
    for (CXSliderCtrl* slider : {brightnessSlider_, contrastSlider_, saturationSlider_}) {
        // The first failed picture returns at once, so that slider and those after it get no label
        // colours either.
        if (!slider->SetChannelBitmap(folder + QStringLiteral("images/slider_effect/slider_channel.bmp")) ||
            !slider->SetActiveChannelBitmap(folder +
                                            QStringLiteral("images/slider_effect/slider_channel_active.bmp")) ||
            !slider->LoadThumbStrip(folder + QStringLiteral("images/slider_effect/thumb.png")))
            return false;
        slider->SetLabelColour(kLabelColour);
        slider->SetDisabledLabelColour(kDisabledLabelColour);
    }
    return true;
}

bool CEffectPropertyPage::LoadSkin()
{
    const bool sliders = LoadSliderSkins();
    // The range and the positions do not depend on the pictures: without them the sliders still
    // take input and must not clip the values to a default range. Reset keeps its own picture
    // likewise.
    for (CXSliderCtrl* slider : {brightnessSlider_, contrastSlider_, saturationSlider_})
        slider->setRange(kSliderMinimum, kSliderMaximum);
    const bool reset = LoadResetSkin(reset_);
    // The positions are set after the range, so that they fall within -100..100.
    UpdateSliders();
    return sliders && reset;
}

void CEffectPropertyPage::LayoutControls()
{
    // All three labels take the size of the third label's text.
    const QSize labelSize = GetWindowTextExtent(labels_[2]);
    CXSliderCtrl* const sliders[3] = {brightnessSlider_, contrastSlider_, saturationSlider_};
    int labelLeft = kFirstLabel.x();
    QRect slider;
    for (int i = 0; i < 3; ++i) {
        const QRect label(QPoint(labelLeft, kFirstLabel.y()), labelSize);
        labels_[i]->setGeometry(label);
        const int centre = label.y() + label.height() / 2;
        // The 44 pixel slider is centred on the label: a label at y 39 with height h has its
        // centre at 39 + h/2, and the slider's top is 22 above that.
        slider = QRect(QPoint(label.x() + label.width() + kSliderGap, centre - kSliderSize.height() / 2), kSliderSize);
        sliders[i]->setGeometry(slider);
        labelLeft = slider.x() + slider.width() + kGroupGap;
    }
    // Reset takes its picture's frame size so that it is centred vertically on the last slider.
    const QSize resetSize = reset_->strip().GetFrameSize();
    reset_->MoveTo(slider.x() + slider.width() + kResetGap, slider.y() + (slider.height() - resetSize.height()) / 2);
}

void CEffectPropertyPage::UpdateSliders()
{
    // The conversion truncates a fractional slider value toward zero.
    brightnessSlider_->SetPosRedraw(static_cast<int>(brightness_));
    contrastSlider_->SetPosRedraw(static_cast<int>(contrast_));
    saturationSlider_->SetPosRedraw(static_cast<int>(saturation_));
}

void CEffectPropertyPage::ReadSliders()
{
    brightness_ = static_cast<float>(brightnessSlider_->value());
    contrast_ = static_cast<float>(contrastSlider_->value());
    saturation_ = static_cast<float>(saturationSlider_->value());
}

void CEffectPropertyPage::ApplyToFilter()
{
    // The hue is kept for the conversion only; the preview filter has none.
    const TweakValues values = GetTweakValues();
    if (!filter_)
        return;
    // For neutral values the filter is only switched off; the values it holds are left as they
    // were.
    if (values.neutral()) {
        filter_->Enable(false);
        return;
    }
    filter_->Enable(true);
    filter_->SetBrightness(values.brightness);
    filter_->SetContrast(values.contrast);
    filter_->SetSaturation(values.saturation);
}

bool CEffectPropertyPage::event(QEvent* event)
{
    // The slider id comes in wparam and the new position in lparam. Returning true with a result
    // of 1 keeps the base class from handling the message.
    if (ControlMessage(event) == WM_XSLIDER_POSCHANGED) {
        auto* message = static_cast<ControlEvent*>(event);
        OnSliderChanged(static_cast<int>(message->wparam()), static_cast<int>(message->lparam()));
        message->setResult(1);
        return true;
    }
    return CPreviewPageBase::event(event);
}

void CEffectPropertyPage::OnSliderChanged(int id, int position)
{
    switch (id) {
    case IDC_BRIGHTNESS:
        brightness_ = static_cast<float>(position);
        break;
    case IDC_CONTRAST:
        contrast_ = static_cast<float>(position);
        break;
    case IDC_SATURATION:
        saturation_ = static_cast<float>(position);
        break;
    // An unknown id changes no value but still reapplies the filter and marks the page modified.
    default:
        break;
    }
    ApplyToFilter();
    NotifyModified();
}

void CEffectPropertyPage::OnBnClickedReset()
{
    // These are stored units, in the order brightness, contrast, saturation, hue: 0, 1, 1, 0.
    SetTweakValues(0, 1, 1, 0);
    UpdateSliders();
    ApplyToFilter();
    NotifyModified();
}

bool CEffectPropertyPage::SaveToSettings()
{
    if (!IsModified())
        return true;
    // The saved values are the sliders' positions at this moment; the hue is not read from any
    // slider.
    ReadSliders();
    const TweakValues values = GetTweakValues();
    EditSettings& edits = *settings();
    edits.hue = values.hue;
    edits.saturation = values.saturation;
    edits.brightness = values.brightness;
    edits.contrast = values.contrast;
    ClearModified();
    return true;
}
