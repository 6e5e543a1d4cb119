/*
 * Builds the text watermark page's controls and keeps working copies of the text watermark edits,
 * which it shows in the fields and passes to the text filter's live preview. Each change handler
 * reads the fields into the working values, hands what changed to the filter when one is set, then
 * marks the page modified; the left and top handlers first clamp into the crop area and write the
 * result back quietly. Render draws the text into image_ at its measured size, and PassBitmap
 * gives that picture and the working size to the filter. SaveToSettings copies the working values
 * into the edits and writes the PNG, BMP and mask from image_.
 */
#include "edit/pages/text_watermark_page.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <algorithm>

#include "controls/alpha_button.h"
#include "controls/control_id.h"
#include "controls/program_file.h"
#include "controls/skin_failure.h"
#include "edit/pages/number_edit.h"
#include "edit/pages/watermark_bitmaps.h"
#include "edit/pages/watermark_text.h"
#include "edit/preview/edit_filter_chain.h"
#include "edit/preview/live_crop.h"
#include "services/font_color_dialog.h"

namespace {

// Where the template puts the controls; the buttons take their pictures' frame size.
constexpr QRect kEnableRect(12, 6, 120, 20);
constexpr QRect kTextRect(12, 28, 360, 60);
constexpr QRect kLeftLabelRect(390, 32, 36, 20);
constexpr QRect kLeftRect(430, 30, 60, 22);
constexpr QRect kTopLabelRect(390, 62, 36, 20);
constexpr QRect kTopRect(430, 60, 60, 22);
constexpr QPoint kFontPos(520, 29);
constexpr QPoint kColorPos(520, 59);

QColor ToQColor(RgbColor color)
{
    return QColor(color.red, color.green, color.blue);
}

RgbColor FromQColor(const QColor& color)
{
    return RgbColor{static_cast<uint8_t>(color.red()), static_cast<uint8_t>(color.green()),
                    static_cast<uint8_t>(color.blue())};
}

// Left or top kept inside the crop area.
int ClampIntoCrop(int value, int extent)
{
    // With a crop width of 640, 700 becomes 639 and -5 becomes 0; an extent of 0 gives 0.
    if (value >= extent)
        value = extent - 1;
    return std::max(value, 0);
}

// The label gets no control id, so EnableControls leaves it enabled.
void AddLabel(QWidget* parent, const char* text, const QRect& rect)
{
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setGeometry(rect);
}

}  // namespace

// The three paths are fixed for the page's life, so every Apply writes over the same files.
CTextWatermarkPropertyPage::CTextWatermarkPropertyPage(EditSettings* settings, QWidget* parent)
    : CWatermarkPageBase(settings, parent),
      pngPath_(NewTempImagePath(".png")),
      bmpPath_(NewTempImagePath(".bmp")),
      maskPath_(NewTempImagePath(".bmp"))
{
    resize(kWidth, kHeight);

    enable_ = new QCheckBox(QStringLiteral("Enable"), this);
    SetControlId(enable_, IDC_ENABLE);
    enable_->setGeometry(kEnableRect);
    connect(enable_, &QCheckBox::clicked, this, &CTextWatermarkPropertyPage::OnBnClickedEnable);

    textEdit_ = new QPlainTextEdit(this);
    SetControlId(textEdit_, IDC_TEXT);
    textEdit_->setGeometry(kTextRect);
    textEdit_->setTabChangesFocus(true);
    connect(textEdit_, &QPlainTextEdit::textChanged, this, &CTextWatermarkPropertyPage::OnEnChangeText);

    AddLabel(this, "Left:", kLeftLabelRect);
    // Signed so that a minus can be typed; OnEnChangeLeft then moves a negative left back to 0.
    leftEdit_ = new CNumberEdit(this, CNumberEdit::Signed);
    SetControlId(leftEdit_, IDC_LEFT);
    leftEdit_->setGeometry(kLeftRect);
    connect(leftEdit_, &QLineEdit::textChanged, this, &CTextWatermarkPropertyPage::OnEnChangeLeft);

    AddLabel(this, "Top:", kTopLabelRect);
    topEdit_ = new CNumberEdit(this, CNumberEdit::Signed);
    SetControlId(topEdit_, IDC_TOP);
    topEdit_->setGeometry(kTopRect);
    connect(topEdit_, &QLineEdit::textChanged, this, &CTextWatermarkPropertyPage::OnEnChangeTop);

    fontButton_ = new CAlphaButton(QStringLiteral("Font"), this);
    SetControlId(fontButton_, IDC_FONT);
    // Kept from acting as the default button, so Enter never clicks it.
    fontButton_->setAutoDefault(false);
    fontButton_->move(kFontPos);
    connect(fontButton_, &QPushButton::clicked, this, &CTextWatermarkPropertyPage::OnBnClickedFont);

    colorButton_ = new CAlphaButton(QStringLiteral("Color"), this);
    SetControlId(colorButton_, IDC_COLOR);
    colorButton_->setAutoDefault(false);
    colorButton_->move(kColorPos);
    connect(colorButton_, &QPushButton::clicked, this, &CTextWatermarkPropertyPage::OnBnClickedColor);
}

void CTextWatermarkPropertyPage::OnInitDialog()
{
    LoadSkin();
    LayoutControls();
    LoadFromSettings();
}

void CTextWatermarkPropertyPage::LoadSkin()
{
    QString font;
    QString color;
    // Any failed lookup or load reports one skin failure; evaluation stops at the first failure,
    // so the pictures after it are not loaded.
    if (!ProgramFilePath(QStringLiteral("images/button_font.png"), font) ||
        !ProgramFilePath(QStringLiteral("images/button_color.png"), color) || !fontButton_->LoadImage(font) ||
        !colorButton_->LoadImage(color))
        ReportSkinFailure(SkinFailure::LoadResources);
}

void CTextWatermarkPropertyPage::LayoutControls()
{
    fontButton_->MoveTo(kFontPos.x(), kFontPos.y());
    colorButton_->MoveTo(kColorPos.x(), kColorPos.y());
}

void CTextWatermarkPropertyPage::LoadFromSettings()
{
    const TextWatermarkSettings& t = settings()->text_watermark;
    text_ = QString::fromStdString(t.text);
    left_ = t.x;
    top_ = t.y;
    width_ = t.width;
    height_ = t.height;
    faceName_ = t.font_face;
    color_ = t.color;
    pointSize_ = t.font_size;
    font_ = t.font;

    {
        // The box is set without signals; EnableControls then sets the other controls to match.
        const QSignalBlocker blocker(enable_);
        enable_->setChecked(t.enabled);
    }
    EnableControls(t.enabled);
    // WriteEdits writes with signals blocked, so loading runs no change handler and leaves the
    // page unmodified.
    WriteEdits();
    Render();  // the stored size stays
    // The filter may not have been handed over yet; every filter call on the page sits behind this
    // check.
    if (filter_) {
        filter_->Enable(t.enabled);
        filter_->SetText(t.text);
        filter_->SetFont(font_);
        filter_->SetColor(color_);
        filter_->SetRect(left_, top_, width_, height_);
        PassBitmap();
        UpdateFilterCropArea();
    }
}

void CTextWatermarkPropertyPage::EnableControls(bool on)
{
    // The Enable box is not in the list, so the watermark can always be switched back on.
    for (int id : {IDC_TEXT, IDC_FONT, IDC_LEFT, IDC_TOP, IDC_COLOR})
        EnableDlgItem(this, id, on);
}

void CTextWatermarkPropertyPage::ReadEdits()
{
    // A field that holds no whole number keeps the working value until it does.
    if (const auto top = topEdit_->Value())
        top_ = *top;
    if (const auto left = leftEdit_->Value())
        left_ = *left;
    text_ = textEdit_->toPlainText();
}

void CTextWatermarkPropertyPage::WriteEdits()
{
    topEdit_->SetValue(top_);
    leftEdit_->SetValue(left_);
    // Compared first so an unchanged text keeps its caret; blocked so setPlainText does not run
    // OnEnChangeText again.
    if (textEdit_->toPlainText() != text_) {
        const QSignalBlocker blocker(textEdit_);
        textEdit_->setPlainText(text_);
    }
}

QSize CTextWatermarkPropertyPage::Render()
{
    // The text is measured first, then rendered at exactly that size.
    const QSize measured = MeasureWatermarkText(font_, text_);
    image_ = RenderWatermarkText(font_, text_, color_, measured);
    return measured;
}

void CTextWatermarkPropertyPage::PassBitmap()
{
    // A null image, while there is no text, passes no bitmap; passedSize_ lets OnWatermarkDragged
    // see when the size has changed since.
    filter_->SetBitmap(image_.isNull() ? nullptr : &image_, width_, height_);
    passedSize_ = QSize(width_, height_);
}

void CTextWatermarkPropertyPage::OnEnChangeText()
{
    ReadEdits();
    // Each text change replaces the working size with the newly measured one, so a size set by
    // dragging is lost at the next keystroke.
    const QSize measured = Render();
    width_ = measured.width();
    height_ = measured.height();
    if (filter_) {
        filter_->SetText(text_.toStdString());
        filter_->SetRect(left_, top_, width_, height_);
        PassBitmap();
    }
    NotifyModified();
}

void CTextWatermarkPropertyPage::OnEnChangeLeft()
{
    ReadEdits();
    // With a crop width of 640, typing 900 gives 639, which WriteEdits shows without running this
    // handler again.
    left_ = ClampIntoCrop(left_, CropSize().width());
    WriteEdits();
    if (filter_)
        filter_->SetRect(left_, top_, width_, height_);
    NotifyModified();
}

void CTextWatermarkPropertyPage::OnEnChangeTop()
{
    ReadEdits();
    top_ = ClampIntoCrop(top_, CropSize().height());
    WriteEdits();
    if (filter_)
        filter_->SetRect(left_, top_, width_, height_);
    NotifyModified();
}

void CTextWatermarkPropertyPage::OnBnClickedEnable()
{
    NotifyModified();
    const bool on = enable_->isChecked();
    EnableControls(on);
    if (filter_)
        filter_->Enable(on);
}

void CTextWatermarkPropertyPage::OnBnClickedColor()
{
    const auto chosen = GetColorChoice(this, ToQColor(color_));
    if (!chosen)
        return;
    color_ = FromQColor(*chosen);
    Render();  // the colour leaves the size as it is
    if (filter_) {
        filter_->SetColor(color_);
        PassBitmap();
    }
    NotifyModified();
}

void CTextWatermarkPropertyPage::OnBnClickedFont()
{
    const auto chosen = GetFontChoice(this, WatermarkDialogFont(font_, pointSize_));
    if (!chosen)
        return;
    // The dialog chooses no colour: the page keeps its own. Face, size and the measured size
    // always follow the choice, so the watermark is shown and written at the size it renders.
    font_ = WatermarkFontFromDialog(*chosen);
    faceName_ = font_.face;
    pointSize_ = WatermarkPointSize(*chosen);
    const QSize measured = Render();
    width_ = measured.width();
    height_ = measured.height();
    if (filter_) {
        filter_->SetFont(font_);
        filter_->SetRect(left_, top_, width_, height_);
        PassBitmap();
    }
    NotifyModified();
}

void CTextWatermarkPropertyPage::OnWatermarkDragged()
{
    // Puts the current left and top into the fields without raising their change handlers.
    WriteEdits();
    if (filter_) {
        filter_->SetTextAttributes(text_.toStdString(), font_, QPoint(left_, top_), color_);
        filter_->SetRect(left_, top_, width_, height_);
        // Resized: the filter draws the text at the size Apply writes it.
        if (passedSize_ != QSize(width_, height_))
            PassBitmap();
        UpdateFilterCropArea();
    }
    NotifyModified();
}

bool CTextWatermarkPropertyPage::ShowsWatermark() const
{
    // A watermark that is off or has empty text counts as not shown.
    return enable_->isChecked() && !text_.isEmpty();
}

bool CTextWatermarkPropertyPage::SaveToSettings()
{
    // An unmodified page writes nothing, and the files of the last commit stay.
    if (!IsModified())
        return true;
    ReadEdits();
    TextWatermarkSettings& t = settings()->text_watermark;
    t.enabled = enable_->isChecked();
    t.text = text_.toStdString();
    t.x = left_;
    t.y = top_;
    t.width = width_;
    t.height = height_;
    t.font_face = faceName_;
    t.color = color_;
    t.font_size = pointSize_;
    t.font = font_;

    // The files of the last commit go first: a write that fails must not leave them to be
    // overlaid at the new place.
    RemoveWatermarkFile(bmpPath_);
    RemoveWatermarkFile(maskPath_);
    RemoveStoredWatermarkFile(t.image_path);
    RemoveStoredWatermarkFile(t.mask_path);
    // With the paths cleared, a write that fails below leaves the edits with no picture to
    // overlay.
    t.image_path.clear();
    t.mask_path.clear();
    if (image_.isNull()) {
        // No text: nothing to overlay.
        ClearModified();
        return true;
    }
    if (!pngPath_.empty())
        QDir().mkpath(QString::fromStdString(pngPath_).section(QLatin1Char('/'), 0, -2));
    bool bmpWritten = false;
    bool masked = false;
    // The PNG is written first, and the BMP and mask are only attempted once it is saved, so a
    // failed PNG write leaves neither.
    if (!pngPath_.empty() && image_.save(QString::fromStdString(pngPath_), "PNG"))
        masked = SaveImageAsBmpWithMask(maskPath_, pngPath_, bmpPath_, width_, height_, &bmpWritten);
    // The image path follows bmpWritten and the mask path follows the call's result, so a BMP
    // written without a mask is stored alone.
    if (bmpWritten)
        t.image_path = bmpPath_;
    if (masked)
        t.mask_path = maskPath_;
    // A watermark that is on would silently be left out of the conversion: the page stays
    // modified, so that Apply can be tried again or the watermark switched off.
    if (t.enabled && !bmpWritten && width_ > 0 && height_ > 0)
        return ReportMissingPicture(kWatermarkUnwritableText);
    ClearModified();
    return true;
}
