#pragma once
// The crop page: the crop rectangle in source pixels (left, top, width, height) in four number
// fields with spin buttons, dragged in the source view, or reset to the whole frame. Every change
// shows at once in the crop filter (output view), the crop-frame filter (source view) and the live
// crop of the edits; the committed crop changes only when the dialog saves a modified page.

#include <array>

#include "edit/pages/preview_page_base.h"

class CAlphaButton;
class CNumberEdit;
class CSpinButtonCtrl;
class IFilterBase;
class QLabel;

class CCropProgertyPage : public CPreviewPageBase {
    Q_OBJECT
public:
    static constexpr int IDC_LEFT_LABEL = 1121;
    static constexpr int IDC_LEFT = 1059;
    static constexpr int IDC_LEFT_SPIN = 1081;
    static constexpr int IDC_TOP_LABEL = 1122;
    static constexpr int IDC_TOP = 1060;
    static constexpr int IDC_TOP_SPIN = 1083;
    static constexpr int IDC_WIDTH_LABEL = 1123;
    static constexpr int IDC_WIDTH = 1064;
    static constexpr int IDC_WIDTH_SPIN = 1085;
    static constexpr int IDC_HEIGHT_LABEL = 1124;
    static constexpr int IDC_HEIGHT = 1069;
    static constexpr int IDC_HEIGHT_SPIN = 1088;
    static constexpr int IDC_RESET = 1073;

    CCropProgertyPage(EditSettings* settings, QWidget* parent);

    // The crop filter of the output graph and the crop-frame filter of the source graph; either
    // may be null. Handed over before InitDialog.
    void SetFilters(IFilterBase* crop, IFilterBase* cropFrame);

    // Commits the rectangle as the crop (and the live crop) when the page is modified.
    bool SaveToSettings() override;

    PreviewView GetEditView() const override { return PreviewView::Source; }
    QRect GetObjectRect() const override;

protected:
    void OnInitDialog() override;

private:
    enum Field { kLeft = 0, kTop = 1, kWidth = 2, kHeight = 3 };

    void LayoutControls();
    void LoadFromSettings();
    void ApplyToFilters();
    void SetLiveCrop();
    void ReadEdits();
    void WriteEdits();
    void OnEnChange(Field field);
    void OnBnClickedReset();
    void ApplyDrag(DragZone zone, int dx, int dy) override;
    void OnCropDragged();

    int srcW() const;
    int srcH() const;

    std::array<QLabel*, 4> labels_{};
    std::array<CNumberEdit*, 4> edits_{};
    std::array<CSpinButtonCtrl*, 4> spins_{};
    CAlphaButton* reset_ = nullptr;
    IFilterBase* crop_ = nullptr;
    IFilterBase* cropFrame_ = nullptr;
    // The working rectangle, source pixels.
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
};
