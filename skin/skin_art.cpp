/*
 * A strip is a transparent canvas with each frame painted side by side, built premultiplied and
 * returned as plain ARGB32. A bitmap is a white opaque canvas painted once.
 */
#include "skin/skin_art.h"

QImage RenderSkinFile(const SkinFileSpec& spec)
{
    if (spec.kind == SkinKind::Strip) {
        QImage strip(spec.frameWidth * spec.frames, spec.frameHeight, QImage::Format_ARGB32_Premultiplied);
        strip.fill(Qt::transparent);
        for (int frame = 0; frame < spec.frames; ++frame)
            PaintStripFrame(strip, spec, frame);
        return strip.convertToFormat(QImage::Format_ARGB32);
    }
    QImage bitmap(spec.frameWidth, spec.frameHeight, QImage::Format_RGB32);
    bitmap.fill(Qt::white);
    PaintBitmap(bitmap, spec);
    return bitmap;
}
