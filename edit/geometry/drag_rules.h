#pragma once
// What one drag step does to a page's object, and which of the page's drag operations a zone
// calls. Rectangles are position and size in source pixels.

#include <QPoint>
#include <QRect>
#include <QSize>

#include "edit/geometry/drag_zones.h"

// A page's drag operations, one per zone. DragTopRight takes the vertical delta first.
class DragTarget {
public:
    virtual ~DragTarget() = default;
    virtual void DragLeft(int dx) = 0;
    virtual void DragRight(int dx) = 0;
    virtual void DragTop(int dy) = 0;
    virtual void DragBottom(int dy) = 0;
    virtual void DragTopLeft(int dx, int dy) = 0;
    virtual void DragTopRight(int dy, int dx) = 0;
    virtual void DragBottomRight(int dx, int dy) = 0;
    virtual void DragBottomLeft(int dx, int dy) = 0;
    virtual void DragMove(int dx, int dy) = 0;
};

// Calls the zone's operation with the move from `last` to `point`; None calls nothing.
void DispatchDrag(DragTarget& target, DragZone zone, QPoint last, QPoint point);

// The crop rectangle in the frame: it stays inside the frame and at least one pixel wide and high;
// an edge dragged over the opposite one stops one pixel before it.
QRect ApplyCropDrag(const QRect& rect, DragZone zone, int dx, int dy, QSize frame);

// A watermark relative to the crop area's top-left corner. Its size edits may leave it reaching
// past the crop area; then the left and top edges are also kept inside the crop area, except
// where the top-right and bottom-left corners move them. A move keeps it inside, at 0 when it is
// larger than the crop area.
QRect ApplyWatermarkDrag(const QRect& rect, DragZone zone, int dx, int dy, QSize cropArea);
