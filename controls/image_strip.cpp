/*
 * Holds one picture of frameCount equal frames side by side. Load reads it through the skin
 * picture batch and converts it to premultiplied ARGB. DrawFrame copies one frame at natural size,
 * and DrawFrame3Slice stretches a frame's middle between its fixed edges.
 */
#include "controls/image_strip.h"

#include <QPainter>

#include "controls/skin_picture_batch.h"

namespace {

// Unscaled columns kept at each frame's left and right edge by DrawFrame3Slice.
constexpr int kLeftEdge = 8;
constexpr int kRightEdge = 20;

}  // namespace

bool ImageStrip::Load(const QString& path, int frameCount)
{
    // The format follows the file's extension.
    const QImage image = TakeSkinPicture(path, SkinPictureFormat(path));
    // A null picture stays null, so HasImage is false; a loaded one is converted once here rather
    // than at each draw.
    image_ = image.isNull() ? QImage() : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    frameCount_ = frameCount;
    return true;
}

void ImageStrip::Release()
{
    image_ = QImage();
    frameCount_ = 0;
}

QSize ImageStrip::GetFrameSize() const
{
    if (image_.isNull() || frameCount_ < 1)
        return {0, 0};
    // Leftover columns are dropped: 301 pixels in 3 frames gives frames 100 wide.
    return {static_cast<int>(static_cast<unsigned>(image_.width()) / static_cast<unsigned>(frameCount_)),
            image_.height()};
}

void ImageStrip::DrawFrame(QPainter& painter, int x, int y, int index) const
{
    if (index < 0 || index >= frameCount_)
        return;
    const QSize frame = GetFrameSize();
    if (frame.isEmpty())
        return;
    // Frame index starts at frame width * index, e.g. x = 200 for frame 2 of width 100.
    painter.drawImage(QRect(QPoint(x, y), frame), image_, QRect(QPoint(frame.width() * index, 0), frame));
}

void ImageStrip::DrawFrame3Slice(QPainter& painter, int index, QRect rect) const
{
    if (index < 0 || index >= frameCount_)
        return;
    const QSize frame = GetFrameSize();
    if (frame.isEmpty())
        return;
    const int fw = frame.width();
    const int fh = frame.height();
    const int sx = fw * index;
    const int left = rect.left();
    const int right = rect.left() + rect.width();  // exclusive
    painter.save();
    // Nearest pixels: a smoothed stretch would bleed the neighbouring slices into the middle.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QRect(left, rect.top(), kLeftEdge, fh), image_, QRect(sx, 0, kLeftEdge, fh));
    // E.g. a rect 100 wide and frames 60 wide stretch source columns 8 to 39 (32 wide) into 72
    // pixels; a rect narrower than 28 skips the middle.
    const int middle = rect.width() - kLeftEdge - kRightEdge;
    const int sourceMiddle = fw - kLeftEdge - kRightEdge;
    if (middle > 0 && sourceMiddle > 0)
        painter.drawImage(QRect(left + kLeftEdge, rect.top(), middle, fh), image_,
                          QRect(sx + kLeftEdge, 0, sourceMiddle, fh));
    // Placed from the rect's right end, so in a rect narrower than 28 it covers part of the left
    // edge.
    painter.drawImage(QRect(right - kRightEdge, rect.top(), kRightEdge, fh), image_,
                      QRect(sx + fw - kRightEdge, 0, kRightEdge, fh));
    painter.restore();
}
