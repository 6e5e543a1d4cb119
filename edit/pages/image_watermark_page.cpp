/*
 * Edits the image watermark settings: an on/off state, the source picture path, a rectangle in
 * signed number fields, and an opacity in tenths kept in a hidden field. Each handler works on
 * member copies: ReadEdits takes the fields, the handler may clamp, WriteEdits puts the values
 * back, the page is marked modified and PassRect hands the rectangle to the watermark filter.
 * Browse picks a picture and sizes the rectangle to it within the crop area. SaveToSettings
 * commits the values, and writes the picture and its mask to the two temporary paths fixed at
 * construction.
 */
#include "edit/pages/image_watermark_page.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <algorithm>
#include <cmath>

#include "controls/alpha_button.h"
#include "controls/control_id.h"
#include "controls/picture_file.h"
#include "controls/program_file.h"
#include "controls/skin_failure.h"
#include "edit/pages/number_edit.h"
#include "edit/pages/watermark_bitmaps.h"
#include "edit/preview/edit_filter_chain.h"
#include "edit/preview/live_crop.h"
#include "engine/edit_settings.h"
#include "services/file_dialog.h"

namespace {

// Where the template puts the controls; the button takes its picture's frame size.
constexpr QRect kEnableRect(12, 6, 120, 20);
constexpr QRect kPathLabelRect(12, 32, 40, 20);
constexpr QRect kPathRect(56, 30, 400, 22);
constexpr QPoint kBrowsePos(462, 29);
constexpr int kRowTop = 60;
constexpr int kLabelWidth = 50;
constexpr int kEditWidth = 56;
constexpr int kEditHeight = 22;
constexpr int kColumns[] = {12, 130, 248, 366};  // Left, Top, Width, Height
constexpr QRect kOpacityLabelRect(460, 62, 56, 20);
constexpr QRect kOpacityRect(520, 60, 40, 22);

constexpr int kMaxOpacity = 10;

// With an extent of 1280, 1300 becomes 1279 and -5 becomes 0; an extent of 0 gives -1 and then 0.
int ClampIntoCrop(int value, int extent)
{
    if (value >= extent)
        value = extent - 1;
    return std::max(value, 0);
}

// A NaN or infinite opacity counts as full, 10 tenths.
int OpacityTenths(float opacity)
{
    if (!std::isfinite(opacity))
        return kMaxOpacity;
    // Rounded: 0.7f is a shade under 0.7 and must not come back as 6 tenths.
    return static_cast<int>(std::clamp<long>(std::lround(opacity * 10.0), 0, kMaxOpacity));
}

}  // namespace

// A function-local static, built once and returned by reference for the Browse dialog.
const QStringList& CImageWatermarkPropertyPage::PictureFilters()
{
    static const QStringList filters{QStringLiteral("bmp(*.bmp)"), QStringLiteral("jpeg(*.jpeg)"),
                                     QStringLiteral("jpg(*.jpg)"), QStringLiteral("png(*.png)")};
    return filters;
}

// Both temporary paths are taken once for the page and reused by every save.
CImageWatermarkPropertyPage::CImageWatermarkPropertyPage(EditSettings* settings, QWidget* parent)
    : CWatermarkPageBase(settings, parent), bmpPath_(NewTempImagePath(".bmp")), maskPath_(NewTempImagePath(".bmp"))
{
    resize(kWidth, kHeight);

    enable_ = new QCheckBox(QStringLiteral("Enable"), this);
    SetControlId(enable_, IDC_ENABLE);
    enable_->setGeometry(kEnableRect);
    // clicked is emitted on user clicks only, not by setChecked.
    connect(enable_, &QCheckBox::clicked, this, &CImageWatermarkPropertyPage::OnBnClickedEnable);

    (new QLabel(QStringLiteral("Path:"), this))->setGeometry(kPathLabelRect);
    pathEdit_ = new QLineEdit(this);
    SetControlId(pathEdit_, IDC_PATH);
    // The path field is read-only; it changes only through WriteEdits after Browse or a load.
    pathEdit_->setReadOnly(true);
    pathEdit_->setGeometry(kPathRect);

    browse_ = new CAlphaButton(QStringLiteral("..."), this);
    SetControlId(browse_, IDC_BROWSE);
    browse_->setAutoDefault(false);
    browse_->move(kBrowsePos);
    connect(browse_, &QPushButton::clicked, this, &CImageWatermarkPropertyPage::OnBnClickedBrowse);

    const char* const labels[] = {"Left:", "Top:", "Width:", "Height:"};
    const int ids[] = {IDC_LEFT, IDC_TOP, IDC_WIDTH, IDC_HEIGHT};
    CNumberEdit** edits[] = {&leftEdit_, &topEdit_, &widthEdit_, &heightEdit_};
    for (int i = 0; i < 4; ++i) {
        (new QLabel(QString::fromUtf8(labels[i]), this))->setGeometry(kColumns[i], kRowTop + 2, kLabelWidth, 20);
        *edits[i] = new CNumberEdit(this, CNumberEdit::Signed);
        SetControlId(*edits[i], ids[i]);
        (*edits[i])->setGeometry(kColumns[i] + kLabelWidth, kRowTop, kEditWidth, kEditHeight);
    }
    connect(leftEdit_, &QLineEdit::textChanged, this, &CImageWatermarkPropertyPage::OnEnChangeLeft);
    connect(topEdit_, &QLineEdit::textChanged, this, &CImageWatermarkPropertyPage::OnEnChangeTop);
    // Width and height share one handler because neither is clamped.
    connect(widthEdit_, &QLineEdit::textChanged, this, &CImageWatermarkPropertyPage::OnEnChangeSize);
    connect(heightEdit_, &QLineEdit::textChanged, this, &CImageWatermarkPropertyPage::OnEnChangeSize);

    // Laid out but hidden: the opacity is kept as it was stored.
    opacityLabel_ = new QLabel(QStringLiteral("Opacity:"), this);
    opacityLabel_->setGeometry(kOpacityLabelRect);
    opacityLabel_->hide();
    opacityEdit_ = new CNumberEdit(this);
    SetControlId(opacityEdit_, IDC_OPACITY);
    opacityEdit_->setGeometry(kOpacityRect);
    opacityEdit_->hide();
}

void CImageWatermarkPropertyPage::OnInitDialog()
{
    LoadSkin();
    LayoutControls();
    LoadFromSettings();
    // The controls follow the check box state just loaded.
    EnableControls(enable_->isChecked());
}

void CImageWatermarkPropertyPage::LoadSkin()
{
    QString path;
    if (!ProgramFilePath(QStringLiteral("images/button_select.png"), path) || !browse_->LoadImage(path))
        ReportSkinFailure(SkinFailure::LoadResources);
}

void CImageWatermarkPropertyPage::LayoutControls()
{
    browse_->MoveTo(kBrowsePos.x(), kBrowsePos.y());
}

void CImageWatermarkPropertyPage::LoadFromSettings()
{
    const ImageWatermarkSettings& m = settings()->image_watermark;
    {
        // Signals are blocked while the stored state is set, so the load does not count as a user
        // click.
        const QSignalBlocker blocker(enable_);
        enable_->setChecked(m.enabled);
    }
    sourcePath_ = m.source_image;
    left_ = m.x;
    top_ = m.y;
    width_ = m.width;
    height_ = m.height;
    // A stored opacity of 0.7 gives 7 tenths.
    opacity_ = OpacityTenths(m.opacity);
    WriteEdits();
    if (filter_) {
        filter_->Enable(m.enabled);
        filter_->SetImage(sourcePath_);
        filter_->SetRect(left_, top_, width_, height_);
        UpdateFilterCropArea();
    }
}

void CImageWatermarkPropertyPage::EnableControls(bool on)
{
    // Every control except the check box follows the on/off state.
    for (int id : {IDC_BROWSE, IDC_PATH, IDC_LEFT, IDC_TOP, IDC_WIDTH, IDC_HEIGHT, IDC_OPACITY})
        EnableDlgItem(this, id, on);
}

void CImageWatermarkPropertyPage::ReadEdits()
{
    // A field that holds no whole number keeps the working value until it does.
    sourcePath_ = pathEdit_->text().toStdString();
    // Each number field is paired with the member it feeds.
    const std::pair<CNumberEdit*, int*> fields[] = {{leftEdit_, &left_},
                                                    {topEdit_, &top_},
                                                    {widthEdit_, &width_},
                                                    {heightEdit_, &height_}};
    for (const auto& [edit, value] : fields) {
        if (const auto number = edit->Value())
            *value = *number;
    }
    // The opacity is held to 0..10 tenths.
    if (const auto opacity = opacityEdit_->Value())
        opacity_ = std::clamp(*opacity, 0, kMaxOpacity);
}

void CImageWatermarkPropertyPage::WriteEdits()
{
    const QString path = QString::fromStdString(sourcePath_);
    // The text is set only when it differs, with signals blocked.
    if (pathEdit_->text() != path) {
        const QSignalBlocker blocker(pathEdit_);
        pathEdit_->setText(path);
    }
    leftEdit_->SetValue(left_);
    topEdit_->SetValue(top_);
    widthEdit_->SetValue(width_);
    heightEdit_->SetValue(height_);
    opacityEdit_->SetValue(opacity_);
}

void CImageWatermarkPropertyPage::PassRect()
{
    if (!filter_)
        return;
    filter_->SetRect(left_, top_, width_, height_);
    // The base class is told the crop area again each time the rectangle changes.
    UpdateFilterCropArea();
}

void CImageWatermarkPropertyPage::OnBnClickedEnable()
{
    // The page is marked modified first. The filter is switched only when a picture is chosen;
    // without one it keeps its state.
    NotifyModified();
    const bool on = enable_->isChecked();
    EnableControls(on);
    if (filter_ && !sourcePath_.empty())
        filter_->Enable(on);
}

void CImageWatermarkPropertyPage::OnBnClickedBrowse()
{
    FileDialogRequest request;
    request.parent = this;
    request.filters = PictureFilters();
    const QStringList chosen = GetOpenFileNames(request);
    // A cancelled dialog, or an empty first name, changes nothing; only the first chosen file is
    // used.
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return;
    // The fields are read first so that typed left and top values survive; the path is then
    // replaced by the chosen one.
    ReadEdits();
    sourcePath_ = chosen.first().toStdString();
    // Sized to the picture, but no larger than the crop area.
    const QSize picture = PictureFileSize(sourcePath_);
    const QSize crop = CropSize();
    // A 1920x200 picture in a 1280x720 crop area gives a 1280x200 rectangle; left and top stay
    // where they are.
    width_ = std::min(picture.width(), crop.width());
    height_ = std::min(picture.height(), crop.height());
    if (filter_) {
        filter_->Enable(true);
        filter_->SetImage(sourcePath_);
        PassRect();
    }
    WriteEdits();
    NotifyModified();
}

void CImageWatermarkPropertyPage::OnEnChangeLeft()
{
    ReadEdits();
    // The left edge is held inside the crop area's width, as ClampIntoCrop does above.
    left_ = ClampIntoCrop(left_, CropSize().width());
    WriteEdits();
    NotifyModified();
    PassRect();
}

void CImageWatermarkPropertyPage::OnEnChangeTop()
{
    ReadEdits();
    top_ = ClampIntoCrop(top_, CropSize().height());
    WriteEdits();
    NotifyModified();
    PassRect();
}

void CImageWatermarkPropertyPage::OnEnChangeSize()
{
    // Not clamped: the picture may reach past the crop area.
    ReadEdits();
    // Unlike left and top, the values go to the filter unclamped.
    NotifyModified();
    PassRect();
}

void CImageWatermarkPropertyPage::OnWatermarkDragged()
{
    // The edits always follow the drag, with or without a filter, so that Apply stores it.
    WriteEdits();
    PassRect();
    NotifyModified();
}

bool CImageWatermarkPropertyPage::ShowsWatermark() const
{
    // A watermark shows only when it is switched on and a picture is chosen.
    return enable_->isChecked() && !sourcePath_.empty();
}

bool CImageWatermarkPropertyPage::SaveToSettings()
{
    if (!IsModified())
        return true;
    ReadEdits();
    ImageWatermarkSettings& m = settings()->image_watermark;
    m.enabled = enable_->isChecked();
    m.source_image = sourcePath_;
    m.x = left_;
    m.y = top_;
    m.width = width_;
    m.height = height_;
    // The tenths go back to a fraction: 7 becomes 0.7.
    m.opacity = static_cast<float>(opacity_) / 10.0f;

    // The files of the last commit go first: a write that fails must not leave an old picture to
    // be overlaid.
    RemoveWatermarkFile(bmpPath_);
    RemoveWatermarkFile(maskPath_);
    RemoveStoredWatermarkFile(m.image_path);
    RemoveStoredWatermarkFile(m.mask_path);
    m.image_path.clear();
    m.mask_path.clear();
    // section(..., 0, -2) drops the last path element, so the folder of the bitmap path is created
    // before the write.
    if (!sourcePath_.empty() && !bmpPath_.empty())
        QDir().mkpath(QString::fromStdString(bmpPath_).section(QLatin1Char('/'), 0, -2));
    bool bmpWritten = false;
    // The mask result and the bitmap result are separate, so a written bitmap is recorded even
    // when the mask fails.
    const bool masked = !sourcePath_.empty() &&
                        SaveImageAsBmpWithMask(maskPath_, sourcePath_, bmpPath_, width_, height_, &bmpWritten);
    if (bmpWritten)
        m.image_path = bmpPath_;
    if (masked)
        m.mask_path = maskPath_;
    // A watermark that is on would silently be left out of the conversion: the page stays
    // modified, so that Apply can be tried again or the watermark switched off.
    if (m.enabled && !sourcePath_.empty() && !bmpWritten) {
        // An unreadable picture and an unwritable one get different messages, and the save returns
        // whatever ReportMissingPicture gives. A readable picture with a width or height of zero
        // or less falls through and is committed without image files.
        if (ReadPictureFile(sourcePath_).isNull())
            return ReportMissingPicture(kWatermarkUnreadableText);
        if (width_ > 0 && height_ > 0)
            return ReportMissingPicture(kWatermarkUnwritableText);
    }
    // The page stops being modified only once the commit has gone through.
    ClearModified();
    return true;
}
