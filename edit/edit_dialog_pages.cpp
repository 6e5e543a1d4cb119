// What the edit dialog knows of each page's own type: construction, the filters each page drives,
// the trim page's markers and the watermark pages' crop area.

#include "edit/edit_dialog.h"
#include "edit/pages/crop_page.h"
#include "edit/pages/effect_page.h"
#include "edit/pages/image_watermark_page.h"
#include "edit/pages/text_watermark_page.h"
#include "edit/pages/trim_page.h"

void CEditDlg::CreatePages()
{
    // Each constructor only builds the page's child widgets; InitTabPages sets the pages up.
    pages_[kCropTab] = cropPage_ = new CCropProgertyPage(settings_, this);
    pages_[kTrimTab] = trimPage_ = new CTrimPropertyPage(settings_, this);
    pages_[kTextTab] = textPage_ = new CTextWatermarkPropertyPage(settings_, this);
    pages_[kImageTab] = imagePage_ = new CImageWatermarkPropertyPage(settings_, this);
    pages_[kEffectTab] = effectPage_ = new CEffectPropertyPage(settings_, this);
}

void CEditDlg::HandFiltersToPages()
{
    cropPage_->SetFilters(cropFilter_, cropFrameFilter_);
    textPage_->SetFilter(textFilter_);
    imagePage_->SetFilter(imageFilter_);
    effectPage_->SetFilter(effectFilter_);
}

int CEditDlg::TrimStartPercent() const
{
    return trimPage_->TrimStartPercent();
}

int CEditDlg::TrimEndPercent() const
{
    return trimPage_->TrimEndPercent();
}

bool CEditDlg::TrimTyped() const
{
    return trimPage_->typed();
}

void CEditDlg::SetTrimStartFromSlider(int64_t ms)
{
    trimPage_->SetTrimStartFromSlider(ms);
}

void CEditDlg::SetTrimEndFromSlider(int64_t ms)
{
    trimPage_->SetTrimEndFromSlider(ms);
}

int64_t CEditDlg::ItemDuration() const
{
    return trimPage_->Duration();
}

void CEditDlg::UpdateWatermarkCropAreas()
{
    imagePage_->UpdateFilterCropArea();
    textPage_->UpdateFilterCropArea();
}
