#pragma once
// The frame and the crop area the panes show, read from a task's edits.

#include <QRect>
#include <QSize>

struct EditSettings;

// The source frame size; 0 in a direction the source did not give.
QSize SourceFrameSize(const EditSettings& settings);

// The live crop margins as a rectangle in the frame; empty when the margins leave no area.
QRect LiveCropArea(const EditSettings& settings);
