// What the edit dialog knows of each page's own type: construction, the filters each page drives,
// the trim page's markers and the watermark pages' crop area.

#include "edit_dlg.h"

#if __has_include("crop_page.h")
#include "crop_page.h"
#endif
#if __has_include("trim_page.h")
#include "trim_page.h"
#endif
#include "image_watermark_page.h"
#include "text_watermark_page.h"
#if __has_include("effect_page.h")
#include "effect_page.h"
#endif

void CEditDlg::CreatePages()
{
    // Each constructor only builds the page's child widgets; InitTabPages sets the pages up.
#if __has_include("crop_page.h")
    pages_[kCropTab] = cropPage_ = new CCropProgertyPage(settings_, this);
#endif
#if __has_include("trim_page.h")
    pages_[kTrimTab] = trimPage_ = new CTrimPropertyPage(settings_, this);
#endif
    // The text and image watermark pages are built in every configuration; the crop, trim and
    // effect pages exist only when their headers are present, so any code that touches cropPage_,
    // trimPage_ or effectPage_ sits under the same __has_include test.
    pages_[kTextTab] = textPage_ = new CTextWatermarkPropertyPage(settings_, this);
    pages_[kImageTab] = imagePage_ = new CImageWatermarkPropertyPage(settings_, this);
#if __has_include("effect_page.h")
    pages_[kEffectTab] = effectPage_ = new CEffectPropertyPage(settings_, this);
#endif
}

// Gives each page the filter objects it edits, and the crop page gets two. This dereferences the
// page pointers, so it needs CreatePages to have run first.
void CEditDlg::HandFiltersToPages()
{
#if __has_include("crop_page.h")
    cropPage_->SetFilters(cropFilter_, cropFrameFilter_);
#endif
    textPage_->SetFilter(textFilter_);
    imagePage_->SetFilter(imageFilter_);
#if __has_include("effect_page.h")
    effectPage_->SetFilter(effectFilter_);
#endif
}

// Without the trim page the markers stand at the whole range, 0 to 100 percent, and TrimTyped
// reports false.
int CEditDlg::TrimStartPercent() const
{
#if __has_include("trim_page.h")
    return trimPage_->TrimStartPercent();
#else
    return 0;
#endif
}

int CEditDlg::TrimEndPercent() const
{
#if __has_include("trim_page.h")
    return trimPage_->TrimEndPercent();
#else
    return 100;
#endif
}

bool CEditDlg::TrimTyped() const
{
#if __has_include("trim_page.h")
    return trimPage_->typed();
#else
    return false;
#endif
}

// Slider times go straight to the trim page; without it they are dropped, which is why `ms` is
// marked [[maybe_unused]].
void CEditDlg::SetTrimStartFromSlider([[maybe_unused]] int64_t ms)
{
#if __has_include("trim_page.h")
    trimPage_->SetTrimStartFromSlider(ms);
#endif
}

void CEditDlg::SetTrimEndFromSlider([[maybe_unused]] int64_t ms)
{
#if __has_include("trim_page.h")
    trimPage_->SetTrimEndFromSlider(ms);
#endif
}

// Each watermark page updates its filter's crop area in turn, the image page before the text page.
void CEditDlg::UpdateWatermarkCropAreas()
{
    imagePage_->UpdateFilterCropArea();
    textPage_->UpdateFilterCropArea();
}
