#pragma once
// What the text and image watermark pages share: the watermark's rectangle relative to the live
// crop area, dragged by the watermark rules in the output view, and the page's filter, which is
// told the crop area the rectangle is relative to.

#include <QRect>
#include <QSize>

#include "edit/pages/preview_page_base.h"

class IFilterBase;

// Shown when a watermark that is switched on cannot have its picture at Apply: the conversion
// would leave it out.
inline constexpr const char* kWatermarkUnreadableText =
    "Can't read the watermark picture.\nPlease choose another picture, or switch the watermark off.";
inline constexpr const char* kWatermarkUnwritableText =
    "Can't write the watermark picture to the temp folder.\nPlease make the program folder writable, or switch "
    "the watermark off.";

class CWatermarkPageBase : public CPreviewPageBase {
    Q_OBJECT
public:
    CWatermarkPageBase(EditSettings* settings, QWidget* parent);

    // The page's filter in the output graph (borrowed; null for none). Set before InitDialog.
    void SetFilter(IFilterBase* filter) { filter_ = filter; }
    // Tells the filter the live crop area the watermark is placed in.
    void UpdateFilterCropArea();

    PreviewView GetEditView() const override { return PreviewView::Output; }
    // Clipped to the crop area; empty while the page shows no watermark.
    QRect GetObjectRect() const override;

    // The working rectangle, left and top relative to the crop area.
    QRect watermarkRect() const { return QRect(left_, top_, width_, height_); }

protected:
    // Whether the watermark is on and has something to show.
    virtual bool ShowsWatermark() const = 0;
    // After every drag step, with the rectangle moved.
    virtual void OnWatermarkDragged() = 0;

    // The size the live crop leaves.
    QSize CropSize() const;
    // Tells the user why the watermark's picture is missing (the page's own message box); false,
    // as SaveToSettings returns then.
    bool ReportMissingPicture(const char* text);

    IFilterBase* filter_ = nullptr;
    int left_ = 0;
    int top_ = 0;
    int width_ = 0;
    int height_ = 0;

private:
    void ApplyDrag(DragZone zone, int dx, int dy) override;
};
