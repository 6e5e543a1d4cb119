#pragma once
// Line-art glyphs of the skin's buttons, drawn into any box at any colour.

#include <QColor>
#include <QRectF>

#include "skin/skin_table.h"

class QPainter;

void DrawGlyph(QPainter& painter, Glyph glyph, const QRectF& box, const QColor& colour);
