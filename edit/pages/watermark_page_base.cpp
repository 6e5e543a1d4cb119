/*
 * Implements the shared watermark page base. The rectangle lives in left_, top_, width_ and
 * height_, relative to the live crop area. A drag replaces all four through the watermark drag
 * rules and then calls the derived page's OnWatermarkDragged. The filter, when set, is told the
 * crop area taken from the settings.
 */
#include "edit/pages/watermark_page_base.h"

#include "common/product_info.h"
#include "edit/geometry/drag_rules.h"
#include "edit/preview/edit_filter_chain.h"
#include "edit/preview/live_crop.h"
#include "engine/edit_settings.h"
#include "services/message_box.h"

CWatermarkPageBase::CWatermarkPageBase(EditSettings* settings, QWidget* parent) : CPreviewPageBase(settings, parent) {}

QSize CWatermarkPageBase::CropSize() const
{
    // Taken from the current live crop settings each call, so it follows crop edits.
    return LiveCropSize(*settings());
}

bool CWatermarkPageBase::ReportMissingPicture(const char* text)
{
    ShowMessageBox(window(), QString::fromUtf8(text), MessageIcon::Warning, MessageButtons::Ok,
                   QString::fromUtf8(kProductName));
    // Returns false so that SaveToSettings can return this call's result directly.
    return false;
}

void CWatermarkPageBase::UpdateFilterCropArea()
{
    // A page without a filter has nothing to tell.
    if (!filter_)
        return;
    const EditSettings& s = *settings();
    const QSize crop = CropSize();
    // The area's origin is the settings' live crop offset; its size is CropSize().
    filter_->SetCropArea(s.live_crop_left, s.live_crop_top, crop.width(), crop.height());
}

QRect CWatermarkPageBase::GetObjectRect() const
{
    if (!ShowsWatermark())
        return {};
    // Maps the working rectangle against the settings with WatermarkObjectRect.
    return WatermarkObjectRect(*settings(), watermarkRect());
}

void CWatermarkPageBase::ApplyDrag(DragZone zone, int dx, int dy)
{
    // The crop size bounds the drag; every field is replaced before the derived page hears of the
    // step.
    const QRect moved = ApplyWatermarkDrag(watermarkRect(), zone, dx, dy, CropSize());
    left_ = moved.x();
    top_ = moved.y();
    width_ = moved.width();
    height_ = moved.height();
    OnWatermarkDragged();
}
