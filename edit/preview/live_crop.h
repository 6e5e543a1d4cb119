#pragma once
// The frame and the crop area the panes show, read from a task's edits.

#include <QRect>
#include <QSize>

struct EditSettings;

// The source frame size; 0 in a direction the source did not give.
QSize SourceFrameSize(const EditSettings& settings);

// The live crop margins as a rectangle in the frame; empty when the margins leave no area.
QRect LiveCropArea(const EditSettings& settings);

// What the output view shows of the live crop area: the area the conversion keeps, its edges
// rounded as the conversion rounds them; empty when the margins leave no area.
QRect ShownCropArea(const EditSettings& settings);

// The size the live crop margins leave, as they leave it (0 or less where they leave nothing).
QSize LiveCropSize(const EditSettings& settings);

// A watermark placed relative to the live crop area, in the frame's pixels and clipped to the crop
// area's right and bottom; empty when nothing of it is left.
QRect WatermarkObjectRect(const EditSettings& settings, const QRect& watermark);
