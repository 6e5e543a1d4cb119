#pragma once
// The text watermark's picture: the text drawn in the page's font and colour on a transparent
// background. Fonts are sized in pixels, so the picture is the same whatever the screen's DPI.
// Points and pixels convert at 96 pixels per inch, the scale the stored fonts were made at.

#include <QFont>
#include <QImage>
#include <QSize>
#include <QString>

#include "engine/edit_settings.h"

// The font for drawing: family, pixel height, weight, italic, underline and strike-out. A negative
// height is the characters' height, a positive one the whole cell's (leading included), 0 the
// default height.
QFont MakeWatermarkFont(const WatermarkFont& font);

// The font as the font dialog shows it (sized in points) and back from its answer.
QFont WatermarkDialogFont(const WatermarkFont& font, int pointSize);
WatermarkFont WatermarkFontFromDialog(const QFont& chosen);
int WatermarkPointSize(const QFont& chosen);

// The size the text takes: the widest line by the lines' height. Empty text takes no room.
// Neither side exceeds kMaxPictureSide.
QSize MeasureWatermarkText(const WatermarkFont& font, const QString& text);

// The text in straight ARGB (Format_ARGB32) of the given size: every pixel carries the colour,
// its alpha the text's coverage, so the background is transparent. Null for empty text or an
// empty size.
QImage RenderWatermarkText(const WatermarkFont& font, const QString& text, RgbColor color, QSize size);
