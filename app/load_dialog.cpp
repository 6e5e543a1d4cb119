/*
 * A small skinned tool window that shows which file is being loaded and, when known, its progress
 * percentage. SetText and SetProgress store the texts and repaint the text strip. PaintSkin draws
 * the base background first and then the caption. In the caption the file name is elided so it
 * leaves room for the right-aligned percentage.
 */
#include "app/load_dialog.h"

#include <QFontMetrics>
#include <QPainter>

#include "controls/gui_font.h"

namespace {

constexpr int kWidth = 380;
constexpr int kHeight = 59;
constexpr int kTextMargin = 10;
constexpr int kProgressGap = 8;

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
    : CSkinnedDialog({.size = QSize(kWidth, kHeight),
                      .fill = QColor(48, 48, 48),
                      .background = "images/loadfile_background.bmp"},
                     parent, Qt::Tool | Qt::WindowDoesNotAcceptFocus)
{
    // Together with WindowDoesNotAcceptFocus, this keeps the window from taking focus when it is
    // shown.
    setAttribute(Qt::WA_ShowWithoutActivating);
}

void CLoadDialog::SetText(const QString& text)
{
    text_ = QStringLiteral("Load File: ") + text;
    // A new file clears the previous file's percentage.
    progressText_.clear();
    // The probe that follows may block this thread: the new name must be on screen first.
    repaint(TextRect());
}

void CLoadDialog::SetProgress(double share)
{
    // A negative share hides the percentage. Other shares are rounded and clamped: 0.426 gives
    // "43%" and 1.2 gives "100%".
    const QString text = share < 0 ? QString()
                                   : QString::number(qBound(0, qRound(share * 100), 100)) + QLatin1Char('%');
    // An unchanged rounded value schedules no repaint, so frequent calls with the same value cost
    // nothing.
    if (text == progressText_)
        return;
    progressText_ = text;
    update(TextRect());
}

QRect CLoadDialog::TextRect() const
{
    // The text strip has the full height and a 10-pixel margin on each side, which makes it 360 by
    // 59 at the dialog's size.
    return rect().adjusted(kTextMargin, 0, -kTextMargin, 0);
}

QString CLoadDialog::DisplayedText() const
{
    const QFontMetrics metrics(LoadDialogFont());
    int width = TextRect().width();
    // The percentage's width plus the 8-pixel gap comes out of the name's room, so the two texts
    // never overlap.
    if (!progressText_.isEmpty())
        width -= metrics.horizontalAdvance(progressText_) + kProgressGap;
    return metrics.elidedText(text_, Qt::ElideRight, width);
}

void CLoadDialog::PaintSkin(QPainter& painter)
{
    CSkinnedDialog::PaintSkin(painter);
    DrawCaption(painter);
}

void CLoadDialog::DrawCaption(QPainter& painter)
{
    painter.save();
    painter.setFont(LoadDialogFont());
    painter.setPen(Qt::white);
    painter.drawText(TextRect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, DisplayedText());
    if (!progressText_.isEmpty())
        painter.drawText(TextRect(), Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, progressText_);
    painter.restore();
}
