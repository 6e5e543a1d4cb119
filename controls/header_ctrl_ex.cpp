/*
 * Paints the skinned header from one bitmap. paintEvent draws into an off-screen CMemDCEx over the
 * viewport, and Draw lays down the stretched background, then a separator and the elided heading
 * of each visible section. Nothing appears until LoadBackground has succeeded.
 */
#include "controls/header_ctrl_ex.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

#include "controls/gui_font.h"
#include "controls/mem_dc.h"

namespace {

// Width of the separator slice at the bitmap's left edge.
constexpr int kSeparatorWidth = 2;
constexpr int kTextInset = 2;

}  // namespace

CHeaderCtrlEx::CHeaderCtrlEx(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
{
    // The same font Draw uses, so Qt's size hints match the drawn texts.
    setFont(DefaultGuiFont());
    setHighlightSections(false);
}

bool CHeaderCtrlEx::LoadBackground(const QString& path)
{
    if (!LoadBitmapFromFile(path, background_))
        return false;
    // A repaint is only scheduled when the new bitmap loaded.
    viewport()->update();
    return true;
}

void CHeaderCtrlEx::Draw(QPainter& painter) const
{
    if (background_.isNull())
        return;
    const QImage& bitmap = background_.image();
    const int bw = bitmap.width();
    const int bh = bitmap.height();
    const QRect client = viewport()->rect();

    painter.save();
    // Without smoothing the stretched background does not blend in the separator columns beside
    // it.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // E.g. a bitmap 80 wide stretches its columns 2 to 79 across the viewport; a bitmap 2 wide or
    // narrower has no background part.
    if (bw > kSeparatorWidth)
        painter.drawImage(client, bitmap, QRect(kSeparatorWidth, 0, bw - kSeparatorWidth, bh));

    painter.setFont(DefaultGuiFont());
    painter.setPen(Qt::black);
    const QFontMetrics metrics(painter.font());
    for (int section = 0; section < count(); ++section) {
        if (isSectionHidden(section))
            continue;
        // sectionViewportPosition follows scrolling and moved sections, so the rectangle is where
        // the section shows.
        const QRect item(sectionViewportPosition(section), 0, sectionSize(section), client.height());
        // The column shown first has no separator, wherever the user has moved it.
        if (visualIndex(section) > 0)
            painter.drawImage(QRect(item.left(), item.top(), kSeparatorWidth, item.height()), bitmap,
                              QRect(0, 0, std::min(kSeparatorWidth, bw), bh));
        const QRect textRect = item.adjusted(kTextInset, kTextInset, -kTextInset, -kTextInset);
        // Without a model the section is drawn with no text.
        const QString text = model() ? model()->headerData(section, orientation()).toString() : QString();
        painter.save();
        painter.setClipRect(textRect);
        // Elided to the rectangle's width, e.g. 56 pixels for a 60-pixel section.
        painter.drawText(textRect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
                         metrics.elidedText(text, Qt::ElideRight, textRect.width()));
        painter.restore();
    }
    painter.restore();
}

void CHeaderCtrlEx::paintEvent(QPaintEvent*)
{
    QPainter target(viewport());
    CMemDCEx dc(viewport()->rect(), &target);
    // When the memory DC could not be set up, nothing is painted.
    if (dc.valid())
        Draw(dc);
}
