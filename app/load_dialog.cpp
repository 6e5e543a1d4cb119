#include "load_dialog.h"

#include <QFontMetrics>
#include <QPainter>

#include "gui_font.h"
#include "program_file.h"
#include "skin_failure.h"

namespace {

constexpr int kWidth = 380;
constexpr int kHeight = 59;
constexpr int kTextMargin = 10;

}  // namespace

QFont LoadDialogFont()
{
    LogFontSpec spec;
    spec.face = "Arial";
    spec.height = -13;
    spec.weight = 700;
    return FontFromLogFont(spec);
}

CLoadDialog::CLoadDialog(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_ShowWithoutActivating);
    resize(kWidth, kHeight);
}

void CLoadDialog::setVisible(bool visible)
{
    if (visible && !initialised_) {
        initialised_ = true;
        OnInitDialog();
    }
    QDialog::setVisible(visible);
}

bool CLoadDialog::OnInitDialog()
{
    if (!LoadBackground())
        ReportSkinFailure(SkinFailure::LoadResources);
    setFixedSize(kWidth, kHeight);
    return true;
}

bool CLoadDialog::LoadBackground()
{
    QString path;
    return ProgramFilePath(QStringLiteral("images/loadfile_background.bmp"), path) &&
           LoadBitmapFromFile(path, background_);
}

void CLoadDialog::SetText(const QString& text)
{
    text_ = QStringLiteral("Load File: ") + text;
    // The probe that follows blocks this thread: the new name must be on screen first.
    repaint(TextRect());
}

QRect CLoadDialog::TextRect() const
{
    return rect().adjusted(kTextMargin, 0, -kTextMargin, 0);
}

QString CLoadDialog::DisplayedText() const
{
    const QFontMetrics metrics(LoadDialogFont());
    return metrics.elidedText(text_, Qt::ElideRight, TextRect().width());
}

void CLoadDialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(48, 48, 48));
    StretchBitmapToRect(rect(), painter, background_);
    DrawCaption(painter);
}

void CLoadDialog::DrawCaption(QPainter& painter)
{
    painter.save();
    painter.setFont(LoadDialogFont());
    painter.setPen(Qt::white);
    painter.drawText(TextRect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, DisplayedText());
    painter.restore();
}
