#pragma once
// The painters of the skin's pictures, one per art of the table.

#include <QImage>

#include "skin/skin_table.h"

// The finished picture of a table row: a strip with alpha, or an opaque bitmap whose keyed pixels
// hold their key colour.
QImage RenderSkinFile(const SkinFileSpec& spec);

// Painters of the two families; RenderSkinFile picks one.
void PaintStripFrame(QImage& strip, const SkinFileSpec& spec, int frame);
void PaintBitmap(QImage& bitmap, const SkinFileSpec& spec);
