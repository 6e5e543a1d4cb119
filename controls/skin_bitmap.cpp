/*
 * Holds a skin picture as opaque RGB32 and makes its colour-keyed copy on first request; setImage
 * and clear drop that copy, so it never outlives its picture. Loading goes through
 * TakeSkinPicture, so a picture already decoded by a live batch is used.
 */
#include "controls/skin_bitmap.h"

#include <QPainter>
#include <QRect>

#include "controls/skin_picture_batch.h"

QImage MakeColourKeyedCopy(const QImage& image, QRgb key)
{
    if (image.isNull())
        return {};
    QImage keyed = image.convertToFormat(QImage::Format_ARGB32);
    // Alpha is ignored on both sides: only red, green and blue are compared, a match becomes all
    // zero, and any other pixel gets alpha 255.
    const QRgb keyColour = key & RGB_MASK;
    const int width = keyed.width();
    const int height = keyed.height();
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(keyed.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = (line[x] & RGB_MASK) == keyColour ? 0u : (line[x] | ~RGB_MASK);
    }
    // Every pixel is either fully transparent (all zero) or opaque, so it is premultiplied already.
    keyed.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
    return keyed;
}

const QImage& SkinBitmap::keyed() const
{
    if (keyed_.isNull() && !image_.isNull())
        keyed_ = MakeColourKeyedCopy(image_, kSkinColourKey);
    return keyed_;
}

void SkinBitmap::setImage(const QImage& image)
{
    image_ = image.convertToFormat(QImage::Format_RGB32);
    keyed_ = QImage();
}

void SkinBitmap::clear()
{
    image_ = QImage();
    keyed_ = QImage();
}

bool LoadBitmapFromFile(const QString& path, SkinBitmap& bitmap)
{
    const QImage image = TakeSkinPicture(path, "bmp");
    if (image.isNull())
        return false;
    bitmap.setImage(image);
    return true;
}

void StretchBitmapToRect(const QRect& rect, QPainter& painter, const SkinBitmap& bitmap)
{
    if (bitmap.isNull() || rect.isEmpty())
        return;
    painter.save();
    // Without smoothing, stretched skin pictures keep hard pixel edges.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(rect, bitmap.image());
    painter.restore();
}
