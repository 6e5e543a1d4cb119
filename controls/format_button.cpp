/*
 * Paints the format button's face: the strip's frame for the given state, drawn in three slices
 * over the rectangle, then the stored caption in black in the GUI font, inset 5 pixels from the
 * left and top and cut with an ellipsis at the right.
 */
#include "controls/format_button.h"

#include <QFontMetrics>
#include <QPainter>

#include "controls/gui_font.h"

namespace {

constexpr int kCaptionInset = 5;  // from the left and the top edge

}  // namespace

CFormatButton::CFormatButton(QWidget* parent) : CAlphaButton(parent) {}

CFormatButton::CFormatButton(const QString& text, QWidget* parent) : CAlphaButton(text, parent) {}

void CFormatButton::SetCaption(const QString& caption)
{
    caption_ = caption;
    repaint();
}

QString CFormatButton::DisplayedCaption() const
{
    // Measured against the widget's width, so this matches what PaintFace draws only when the face
    // rectangle spans the whole button.
    return QFontMetrics(DefaultGuiFont()).elidedText(caption_, Qt::ElideRight, width() - kCaptionInset);
}

void CFormatButton::PaintFace(QPainter& painter, int frame, const QRect& rect)
{
    strip().DrawFrame3Slice(painter, frame, rect);
    painter.save();
    painter.setFont(DefaultGuiFont());
    painter.setPen(Qt::black);
    const QRect textRect(rect.left() + kCaptionInset, rect.top() + kCaptionInset, rect.width() - kCaptionInset,
                         rect.height() - kCaptionInset);
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                     QFontMetrics(painter.font()).elidedText(caption_, Qt::ElideRight, textRect.width()));
    painter.restore();
}
