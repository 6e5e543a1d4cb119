/*
 * Keeps a working crop rectangle (left_, top_, width_, height_) in source pixels. Three input
 * paths change it: typing in a field, a drag through ApplyDrag, and Reset. Each then writes the
 * fields back, passes the rectangle to both filters, mirrors it into the live crop margins of the
 * shared settings and marks the page modified. OnInitDialog reads cropFrame_, so SetFilters has to
 * come before it. OnInitDialog lays out the controls, bounds the spins by the source size and
 * loads the committed crop. SaveToSettings turns the rectangle back into four margins.
 */
#include "edit/pages/crop_page.h"

#include <QLabel>
#include <algorithm>

#include "controls/alpha_button.h"
#include "controls/control_id.h"
#include "controls/gui_font.h"
#include "controls/skin_failure.h"
#include "edit/pages/number_edit.h"
#include "edit/pages/page_controls.h"
#include "edit/preview/edit_filter_chain.h"
#include "engine/edit_settings.h"

namespace {

// The row: the first label's corner, the field sizes and the gaps between the groups.
constexpr QPoint kFirstLabel(23, 39);
constexpr int kEditGap = 2;
constexpr int kEditRaise = 5;
constexpr QSize kEditSize(54, 24);
constexpr int kSpinWidth = 17;
constexpr int kSpinOverlap = 2;
constexpr int kGroupGap = 102;
constexpr int kResetGap = 20;

constexpr const char* kLabelTexts[4] = {"Left:", "Top:", "Width:", "Height:"};
constexpr int kLabelIds[4] = {CCropProgertyPage::IDC_LEFT_LABEL, CCropProgertyPage::IDC_TOP_LABEL,
                              CCropProgertyPage::IDC_WIDTH_LABEL, CCropProgertyPage::IDC_HEIGHT_LABEL};
constexpr int kEditIds[4] = {CCropProgertyPage::IDC_LEFT, CCropProgertyPage::IDC_TOP, CCropProgertyPage::IDC_WIDTH,
                             CCropProgertyPage::IDC_HEIGHT};
constexpr int kSpinIds[4] = {CCropProgertyPage::IDC_LEFT_SPIN, CCropProgertyPage::IDC_TOP_SPIN,
                             CCropProgertyPage::IDC_WIDTH_SPIN, CCropProgertyPage::IDC_HEIGHT_SPIN};

}  // namespace

CCropProgertyPage::CCropProgertyPage(EditSettings* settings, QWidget* parent) : CPreviewPageBase(settings, parent)
{
    setFont(DefaultGuiFont());
    // The index doubles as the Field value: kLeft..kHeight are 0..3, the same order as the label,
    // edit and spin arrays.
    for (int i = 0; i < 4; ++i) {
        labels_[i] = AddPageLabel(this, QString::fromUtf8(kLabelTexts[i]), kLabelIds[i]);
        edits_[i] = new CNumberEdit(this);
        SetControlId(edits_[i], kEditIds[i]);
        spins_[i] = new CSpinButtonCtrl(this);
        SetControlId(spins_[i], kSpinIds[i]);
        spins_[i]->SetBuddy(edits_[i]);
        const auto field = static_cast<Field>(i);
        // The field is captured so that OnEnChange knows which value to clamp while it rereads all
        // four.
        connect(edits_[i], &QLineEdit::textChanged, this, [this, field] { OnEnChange(field); });
    }
    reset_ = AddResetButton(this, IDC_RESET);
    connect(reset_, &QPushButton::clicked, this, &CCropProgertyPage::OnBnClickedReset);
}

void CCropProgertyPage::SetFilters(IFilterBase* crop, IFilterBase* cropFrame)
{
    crop_ = crop;
    cropFrame_ = cropFrame;
}

int CCropProgertyPage::srcW() const
{
    return settings()->source_width;
}

int CCropProgertyPage::srcH() const
{
    return settings()->source_height;
}

void CCropProgertyPage::OnInitDialog()
{
    // A missing picture ends the application, but the page is still set up meanwhile.
    if (!LoadResetSkin(reset_))
        ReportSkinFailure(SkinFailure::LoadResources);
    LayoutControls();
    // Left and Width share the 0..width range, and Top and Height share the 0..height range.
    spins_[kLeft]->SetRange32(0, srcW());
    spins_[kWidth]->SetRange32(0, srcW());
    spins_[kTop]->SetRange32(0, srcH());
    spins_[kHeight]->SetRange32(0, srcH());
    // Loading comes after the spin ranges are set. The field writes it causes are ignored by
    // OnEnChange until the page counts as initialised.
    LoadFromSettings();
    // Only the crop-frame filter is switched on here; ApplyToFilters switches on the crop filter
    // each time it passes a rectangle.
    if (cropFrame_)
        cropFrame_->Enable(true);
}

void CCropProgertyPage::LayoutControls()
{
    // Every label takes one size, so the four groups are evenly spaced: that of "Width:", widened
    // to the widest label where the font makes another one wider, so that none is cut off.
    QSize labelSize = GetWindowTextExtent(labels_[kWidth]);
    for (QWidget* label : labels_)
        labelSize = labelSize.expandedTo(GetWindowTextExtent(label));
    int labelLeft = kFirstLabel.x();
    QRect spin;
    for (int i = 0; i < 4; ++i) {
        const QRect label(QPoint(labelLeft, kFirstLabel.y()), labelSize);
        labels_[i]->setGeometry(label);
        const QRect edit(QPoint(label.x() + label.width() + kEditGap, label.y() - kEditRaise), kEditSize);
        edits_[i]->setGeometry(edit);
        // The spin overlaps the edit's right edge by 2 pixels and is raised above the edit. With
        // the first label at x 23, the edit starts 2 pixels after the label at y 34 and is 54
        // wide, and the spin starts 52 pixels into the edit.
        spin = QRect(edit.x() + edit.width() - kSpinOverlap, edit.y(), kSpinWidth, edit.height());
        spins_[i]->setGeometry(spin);
        spins_[i]->raise();
        // The next group starts 102 pixels after this label's right edge; the edit and spin lie
        // inside that gap.
        labelLeft = label.x() + label.width() + kGroupGap;
    }
    // After the loop, spin holds the last group's spin, so Reset sits 20 pixels to the right of
    // the Height spin.
    reset_->MoveTo(spin.x() + spin.width() + kResetGap, spin.y());
}

void CCropProgertyPage::LoadFromSettings()
{
    const EditSettings& edits = *settings();
    left_ = edits.crop_left;
    top_ = edits.crop_top;
    // The committed crop is stored as margins. A 1920 wide source with crop_left 100 and
    // crop_right 20 gives a width of 1800.
    width_ = srcW() - edits.crop_right - edits.crop_left;
    height_ = srcH() - edits.crop_bottom - edits.crop_top;
    WriteEdits();
    // The live crop is reset to the committed crop on load.
    SetLiveCrop();
    ApplyToFilters();
}

void CCropProgertyPage::ApplyToFilters()
{
    // The crop stays on also when it covers the whole frame.
    if (crop_) {
        crop_->Enable(true);
        crop_->SetRect(left_, top_, width_, height_);
    }
    if (cropFrame_)
        cropFrame_->SetRect(left_, top_, width_, height_);
}

void CCropProgertyPage::SetLiveCrop()
{
    EditSettings& edits = *settings();
    edits.live_crop_left = left_;
    edits.live_crop_top = top_;
    // The right margin is what the rectangle leaves: 1920 - 100 - 1800 = 20.
    edits.live_crop_right = srcW() - left_ - width_;
    edits.live_crop_bottom = srcH() - top_ - height_;
}

void CCropProgertyPage::ReadEdits()
{
    // A field without a number keeps its value (the user is told); WriteEdits puts it back.
    int* const values[4] = {&left_, &top_, &width_, &height_};
    for (int i = 0; i < 4; ++i) {
        // The loop stops at the first field without a number, so the fields after it are not read
        // in this pass either.
        if (!ReadIntField(edits_[i], *values[i]))
            break;
    }
}

void CCropProgertyPage::WriteEdits()
{
    const int values[4] = {left_, top_, width_, height_};
    for (int i = 0; i < 4; ++i)
        edits_[i]->SetValue(values[i]);
}

void CCropProgertyPage::OnEnChange(Field field)
{
    // The fields are filled while the page is set up; those writes are not changes.
    if (!initialised())
        return;
    ReadEdits();
    switch (field) {
    case kLeft:
        // Left is held to 0..width-1, and then the width shrinks so that the rectangle stays in
        // the frame. With a source 1920 wide and a width of 1800, a typed left of 2000 becomes
        // 1919 and the width becomes 1.
        left_ = std::max(0, std::min(left_, srcW() - 1));
        if (left_ + width_ > srcW())
            width_ = srcW() - left_;
        break;
    case kTop:
        top_ = std::max(0, std::min(top_, srcH() - 1));
        if (top_ + height_ > srcH())
            height_ = srcH() - top_;
        break;
    case kWidth:
        // A width of zero or less, or one that reaches past the frame, becomes the rest of the
        // frame from left_.
        if (width_ <= 0 || width_ > srcW() - left_)
            width_ = srcW() - left_;
        break;
    case kHeight:
        if (height_ <= 0 || height_ > srcH() - top_)
            height_ = srcH() - top_;
        break;
    }
    WriteEdits();
    ApplyToFilters();
    SetLiveCrop();
    NotifyModified();
}

void CCropProgertyPage::OnBnClickedReset()
{
    left_ = 0;
    top_ = 0;
    width_ = srcW();
    height_ = srcH();
    ApplyToFilters();
    SetLiveCrop();
    WriteEdits();
    NotifyModified();
}

QRect CCropProgertyPage::GetObjectRect() const
{
    return QRect(left_, top_, width_, height_);
}

void CCropProgertyPage::ApplyDrag(DragZone zone, int dx, int dy)
{
    // ApplyCropDrag gives the rectangle moved by the drag, with the frame size passed in; all four
    // values are taken from its result.
    const QRect moved = ApplyCropDrag(GetObjectRect(), zone, dx, dy, QSize(srcW(), srcH()));
    left_ = moved.x();
    top_ = moved.y();
    width_ = moved.width();
    height_ = moved.height();
    OnCropDragged();
}

void CCropProgertyPage::OnCropDragged()
{
    WriteEdits();
    ApplyToFilters();
    SetLiveCrop();
    NotifyModified();
}

bool CCropProgertyPage::SaveToSettings()
{
    // An unmodified page writes nothing and still reports success.
    if (!IsModified())
        return true;
    EditSettings& edits = *settings();
    edits.crop_left = left_;
    edits.crop_top = top_;
    // The margins are recovered from the rectangle, the reverse of LoadFromSettings.
    edits.crop_right = srcW() - width_ - left_;
    edits.crop_bottom = srcH() - height_ - top_;
    // The live crop is written again so that it matches the crop just committed.
    SetLiveCrop();
    ClearModified();
    return true;
}
