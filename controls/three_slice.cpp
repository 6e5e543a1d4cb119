/*
 * Draws skin bitmaps in three slices so the caps keep their pixels while the middle repeats; both
 * functions save the painter, turn off smooth scaling so stretched caps are sampled
 * nearest-neighbour, and restore the caller's settings at the end.
 */
#include "controls/three_slice.h"

#include <QPainter>
#include <QRect>
#include <algorithm>

#include "controls/skin_bitmap.h"

namespace {

constexpr int kVerticalCap = 20;

// Copies source columns [sx, sx + sw) of the image onto destination columns [dx, dx + dw), full
// height on both sides. Source columns outside the image are left out.
void BlitColumns(QPainter& painter, const QImage& image, int sx, int sw, int dx, int dw, int top, int height)
{
    if (sw <= 0 || dw <= 0 || height <= 0)
        return;
    // Source columns are trimmed to the image, and the destination shrinks and shifts by the same
    // count, so the copy stays one to one. Example: sx -2, sw 5, an image 10 wide: columns 0 to 2
    // land at dx + 2, 3 wide.
    const int from = std::max(sx, 0);
    const int to = std::min(sx + sw, image.width());
    if (from >= to)
        return;
    painter.drawImage(QRect(dx + (from - sx), top, dw - (sw - (to - from)), height), image,
                      QRect(from, 0, to - from, image.height()));
}

}  // namespace

void DrawBitmap3SliceH(const SkinBitmap& bitmap, const QRect& rect, QPainter& painter, int leftCap, int rightCap)
{
    if (bitmap.isNull() || rect.width() <= 0 || rect.height() <= 0)
        return;
    const QImage& keyed = bitmap.keyed();
    const int width = rect.width();
    const int height = rect.height();
    const int left = rect.left();
    const int right = left + width;  // exclusive
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);

    const int capWidth = std::min(leftCap, width);
    BlitColumns(painter, keyed, 0, capWidth, left, capWidth, rect.top(), height);

    // middle is negative when the rectangle is narrower than both caps, and the loop then draws
    // nothing. Example: bitmap 30 wide, caps 4 and 4, rect 60 wide: tile 22, middle 52, pieces of
    // 22, 22 and 8.
    const int middle = width - leftCap - rightCap;
    const int tile = bitmap.width() - leftCap - rightCap;
    if (tile > 0) {
        for (int offset = 0; offset < middle; offset += tile) {
            const int piece = std::min(tile, middle - offset);
            BlitColumns(painter, keyed, leftCap, piece, left + leftCap + offset, piece, rect.top(), height);
        }
    }

    // The right cap shrinks to what the left cap leaves and takes the bitmap's last columns: a
    // rect 6 wide with caps of 4 gives a 2-column right cap at the right edge.
    const int rightWidth = std::min(width - leftCap, rightCap);
    if (rightWidth > 0)
        BlitColumns(painter, keyed, bitmap.width() - rightWidth, rightWidth, right - rightWidth, rightWidth, rect.top(),
                    height);
    painter.restore();
}

void DrawBitmap3SliceV(const QRect& rect, QPainter& painter, const SkinBitmap& bitmap)
{
    if (bitmap.isNull() || rect.width() <= 0 || rect.height() <= 0)
        return;
    const int width = rect.width();
    const int top = rect.top();
    const int bottom = top + rect.height();  // exclusive
    const int capRows = std::min(kVerticalCap, bitmap.height());
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);

    painter.drawImage(QRect(rect.left(), top, width, kVerticalCap), bitmap.keyed(),
                      QRect(0, 0, bitmap.width(), capRows));

    const int tile = bitmap.height() - 2 * kVerticalCap;
    if (tile > 0) {
        const int columns = std::min(width, bitmap.width());
        // Tiles fill the rows between the caps: a bitmap 50 tall in a rect 75 tall gives 35 middle
        // rows as 10, 10, 10, 5. Under 40 rows the caps overlap, and the bottom one, drawn last,
        // lies on top.
        for (int y = top + kVerticalCap; y < bottom - kVerticalCap; y += tile) {
            const int rows = std::min(tile, bottom - kVerticalCap - y);
            painter.drawImage(QPoint(rect.left(), y), bitmap.image(), QRect(0, kVerticalCap, columns, rows));
        }
    }

    painter.drawImage(QRect(rect.left(), bottom - kVerticalCap, width, kVerticalCap), bitmap.keyed(),
                      QRect(0, bitmap.height() - capRows, bitmap.width(), capRows));
    painter.restore();
}
