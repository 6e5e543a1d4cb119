/*
 * Builds the About box on the skinned dialog base. The constructor places a product label, a
 * legal-notice label, a home-page link and two image buttons at fixed spots of the 450 x 330
 * background. The InitControls override then loads the buttons' pictures and fills the texts,
 * giving false at the first step that fails. LayoutControls passes each button its own current
 * position through MoveTo. OK and Close both end the dialog through accept(), so the caller sees
 * the same result from either.
 */
#include "app/about_dialog.h"

#include <QFontMetrics>
#include <QLabel>

#include "app/app_ids.h"
#include "common/product_info.h"
#include "controls/alpha_button.h"
#include "controls/control_id.h"
#include "controls/gui_font.h"
#include "controls/program_file.h"
#include "controls/static_link.h"

namespace {

constexpr int kWidth = 450;
constexpr int kHeight = 330;
constexpr int kCaptionStrip = 25;
constexpr int kCornerEllipse = 4;
// The dialog fill, the labels and the link all use this grey, so the text boxes do not stand out
// from the dialog around them.
const QColor kStaticBackground(228, 228, 228);
const QColor kLinkColour(0, 112, 155);

// Where the template puts the controls.
constexpr QPoint kCloseCorner(418, 4);
constexpr QPoint kOkCorner(352, 284);
constexpr QRect kProductRect(40, 158, 370, 18);
constexpr QRect kLegalRect(40, 186, 370, 16);
constexpr QRect kLinkRect(40, 212, 370, 16);

// A negative id leaves the label without a control id, as for the legal notice. Auto-fill is
// needed for the palette's Window colour to be painted behind the text at all.
QLabel* MakeStatic(QWidget* parent, int id, const QRect& rect)
{
    auto* label = new QLabel(parent);
    if (id >= 0)
        SetControlId(label, id);
    label->setGeometry(rect);
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, kStaticBackground);
    palette.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(palette);
    return label;
}

}  // namespace

CAboutDlg::CAboutDlg(QWidget* parent)
    : CSkinnedDialog({.size = QSize(kWidth, kHeight),
                      .captionStrip = kCaptionStrip,
                      .cornerEllipse = kCornerEllipse,
                      .fill = kStaticBackground,
                      .background = "images/about_background.bmp"},
                     parent, Qt::Dialog)
{
    setWindowTitle(QStringLiteral("About"));
    product_ = MakeStatic(this, IDC_ABOUT_PRODUCT, kProductRect);
    legal_ = MakeStatic(this, -1, kLegalRect);
    // The legal notice is fixed here; the product line and the link get their texts only in
    // InitTexts.
    legal_->setText(QString::fromUtf8(kLegalNotice));
    product_->setAlignment(Qt::AlignCenter);
    legal_->setAlignment(Qt::AlignCenter);
    link_ = new CStaticLink(this);
    SetControlId(link_, IDC_ABOUT_LINK);
    link_->setGeometry(kLinkRect);
    ok_ = new CAlphaButton(QStringLiteral("OK"), this);
    SetControlId(ok_, IDOK_ABOUT);
    ok_->move(kOkCorner);
    close_ = new CAlphaButton(QStringLiteral("Close"), this);
    SetControlId(close_, IDC_ABOUT_CLOSE);
    close_->move(kCloseCorner);
    // Both buttons end with accept(), so exec() returns QDialog::Accepted either way.
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(close_, &QPushButton::clicked, this, &CAboutDlg::OnBnClickedClose);
    // As the default button, OK is the one Enter presses.
    ok_->setDefault(true);
}

bool CAboutDlg::InitControls()
{
    // The && stops at the first failure: when a button picture fails, no text is set and the
    // caller gets false.
    return LoadButtonImages() && InitTexts();
}

bool CAboutDlg::LoadButtonImages()
{
    QString closePath, okPath;
    // Both paths are resolved before any picture loads; when the Close picture fails, the OK
    // picture is not tried.
    if (!ProgramFilePath(QStringLiteral("images/button_close.png"), closePath) ||
        !ProgramFilePath(QStringLiteral("images/button_ok.png"), okPath))
        return false;
    return close_->LoadImage(closePath) && ok_->LoadImage(okPath);
}

bool CAboutDlg::InitTexts()
{
    product_->setText(
        QStringLiteral("%1 %2").arg(QString::fromUtf8(kProductName), QString::fromUtf8(kProductVersionText)));
    link_->setText(QString::fromUtf8(kHomePageUrl));
    link_->SetTextColour(kLinkColour);
    link_->SetBackgroundColour(kStaticBackground);
    link_->SetClickable(true);
    QFont linkFont = DefaultGuiFont();
    linkFont.setUnderline(true);
    link_->CopyFont(linkFont);
    // Only the address itself is the link: centred under the lines above, as wide as its text.
    const int width = QFontMetrics(linkFont).horizontalAdvance(link_->text()) + 2;
    // For a text 200 pixels wide the width is 202 and the left edge is 40 + (370 - 202) / 2 = 124.
    // A text wider than 368 pixels gives a negative offset, so the link then reaches past both
    // sides of the strip.
    link_->setGeometry(kLinkRect.left() + (kLinkRect.width() - width) / 2, kLinkRect.top(), width, kLinkRect.height());
    return true;
}

void CAboutDlg::LayoutControls()
{
    // Each button gets its own current position through MoveTo, so the layout keeps the places the
    // constructor gave them.
    for (CAlphaButton* button : {close_, ok_})
        button->MoveTo(button->x(), button->y());
}

void CAboutDlg::OnBnClickedClose()
{
    accept();
}
