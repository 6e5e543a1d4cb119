#pragma once
// The effect page: brightness, contrast and saturation of the output on three sliders (-100..100)
// and a Reset to the neutral values. Each move shows at once in the effect filter, which is off
// while the values are neutral. The hue has no slider: the page keeps the stored hue, and Reset
// sets it to 0. The stored values change only when the dialog saves a modified page.

#include "edit/geometry/effect_mapping.h"
#include "edit/pages/preview_page_base.h"

class CAlphaButton;
class CXSliderCtrl;
class IFilterBase;
class QLabel;

class CEffectPropertyPage : public CPreviewPageBase {
    Q_OBJECT
public:
    static constexpr int IDC_BRIGHTNESS = 1063;
    static constexpr int IDC_CONTRAST = 1068;
    static constexpr int IDC_SATURATION = 1072;
    static constexpr int IDC_RESET = 1073;

    CEffectPropertyPage(EditSettings* settings, QWidget* parent);

    // The effect filter of the output graph; may be null. Handed over before InitDialog.
    void SetFilter(IFilterBase* filter);

    bool SaveToSettings() override;

    PreviewView GetEditView() const override { return PreviewView::None; }
    QRect GetObjectRect() const override { return {}; }

    // The page's values in stored units.
    TweakValues GetTweakValues() const;
    // Stored values to the page's slider values (the sliders are not moved). Note the order.
    void SetTweakValues(float brightness, float contrast, float saturation, float hue);

protected:
    void OnInitDialog() override;
    bool event(QEvent* event) override;

private:
    bool LoadSkin();
    bool LoadSliderSkins();
    void LayoutControls();
    void UpdateSliders();
    void ReadSliders();
    void ApplyToFilter();
    void OnSliderChanged(int id, int position);
    void OnBnClickedReset();

    // Slider units, -100..100.
    float hue_ = 0;
    float saturation_ = 0;
    float brightness_ = 0;
    float contrast_ = 0;

    CXSliderCtrl* brightnessSlider_ = nullptr;
    CXSliderCtrl* contrastSlider_ = nullptr;
    CXSliderCtrl* saturationSlider_ = nullptr;
    QLabel* labels_[3] = {};
    CAlphaButton* reset_ = nullptr;
    IFilterBase* filter_ = nullptr;
};
