#pragma once
// Skin bitmaps: ".bmp" files loaded once, with the colour-keyed copy that keyed blits draw.

#include <QImage>
#include <QRgb>
#include <QSize>
#include <QString>

class QPainter;
class QRect;

// The colour that the three-slice blits leave transparent.
inline constexpr QRgb kSkinColourKey = qRgb(192, 192, 192);

// An ARGB copy of the image in which every pixel of the key colour is fully transparent and every
// other pixel fully opaque.
QImage MakeColourKeyedCopy(const QImage& image, QRgb key);

class SkinBitmap {
public:
    bool isNull() const { return image_.isNull(); }
    int width() const { return image_.width(); }
    int height() const { return image_.height(); }
    QSize size() const { return image_.size(); }
    // The picture as loaded, opaque.
    const QImage& image() const { return image_; }
    // The copy keyed on kSkinColourKey, made at its first use: most skin pictures are only ever
    // stretched, and making every copy at load time slowed the start.
    const QImage& keyed() const;

    void setImage(const QImage& image);
    void clear();

private:
    QImage image_;
    mutable QImage keyed_;
};

// Loads a ".bmp" file into the bitmap. On failure the bitmap keeps what it held and the result is
// false.
bool LoadBitmapFromFile(const QString& path, SkinBitmap& bitmap);

// Stretches the whole bitmap over the rectangle, without smoothing. A null bitmap draws nothing.
void StretchBitmapToRect(const QRect& rect, QPainter& painter, const SkinBitmap& bitmap);
