#pragma once
// Blits that keep a skin bitmap's edges unscaled and tile its middle. Pixels of kSkinColourKey in
// the edges stay transparent.

class QPainter;
class QRect;
class SkinBitmap;

// Left cap, tiled middle and right cap across the rectangle, each slice stretched to the
// rectangle's height; all three keyed. The middle's last tile is cut, not squeezed; a bitmap no
// wider than both caps has no middle and draws none.
void DrawBitmap3SliceH(const SkinBitmap& bitmap, const QRect& rect, QPainter& painter, int leftCap, int rightCap);

// Top and bottom caps of 20 rows stretched to the rectangle's width (keyed), the middle rows tiled
// down between them unkeyed and unstretched. A bitmap no taller than 40 rows draws no middle.
void DrawBitmap3SliceV(const QRect& rect, QPainter& painter, const SkinBitmap& bitmap);
