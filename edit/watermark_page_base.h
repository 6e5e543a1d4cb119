#pragma once
// What the text and image watermark pages share: the watermark's rectangle relative to the live
// crop area, dragged by the watermark rules in the output view, and the page's filter, which is
// told the crop area the rectangle is relative to.

#include <QRect>
#include <QSize>

#include "preview_page_base.h"

class IFilterBase;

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

    IFilterBase* filter_ = nullptr;
    int left_ = 0;
    int top_ = 0;
    int width_ = 0;
    int height_ = 0;

private:
    void ApplyDrag(DragZone zone, int dx, int dy) override;
};
