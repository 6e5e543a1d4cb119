/*
 * Turns one drag step, a zone plus a move in source pixels, into a crop or watermark rectangle.
 * DispatchDrag takes the move from the previous point to the current one and calls the DragTarget
 * operation for the zone. ApplyCropDrag and ApplyWatermarkDrag share ApplyDrag and differ only in
 * keepInside. ApplyDrag splits the rectangle into an x and a y Span and moves the near or far edge
 * of each affected axis, so the two axes never affect each other.
 */
#include "edit/geometry/drag_rules.h"

#include <algorithm>
#include <tuple>

namespace {

// One axis of the rectangle: its start and length.
struct Span {
    int start;
    int length;
};

// The near edge: it stops one pixel before the far edge, and with `keepInside` also one pixel
// before the bound.
Span DragNearEdge(Span span, int delta, int bound, bool keepInside)
{
    // end is the far edge's line, outside the span; it stays fixed while the near edge moves.
    const int end = span.start + span.length;
    int start = span.start + delta;
    // Example: span {10, 20}, end 30. A delta of -15 gives start -5, clamped to 0, so length 30. A
    // delta of 25 gives 35, clamped to 29, so length 1.
    if (start < 0)
        start = 0;
    if (start >= end)
        start = end - 1;
    // Lowering start keeps it below end, so with keepInside at least the pixel at start lies in
    // 0..bound.
    if (keepInside && start >= bound)
        start = bound - 1;
    return {start, end - start};
}

// The near edge stays put. The far edge moves by delta, stops at the bound and never comes closer
// than one pixel to the start. Example: span {10, 20}, bound 100. A delta of 80 gives end 110,
// clamped to 100, so length 90. A delta of -40 gives end -10, raised to 11, so length 1.
Span DragFarEdge(Span span, int delta, int bound)
{
    int end = span.start + span.length + delta;
    if (end > bound)
        end = bound;
    return {span.start, std::max(end, span.start + 1) - span.start};
}

struct Axes {
    Span x;
    Span y;

    static Axes Of(const QRect& rect) { return {{rect.x(), rect.width()}, {rect.y(), rect.height()}}; }
    QRect ToRect() const { return QRect(x.start, y.start, x.length, y.length); }
};

// `keepInside` selects the watermark family: its extra clamps of the near edges and of a move.
QRect ApplyDrag(const QRect& rect, DragZone zone, int dx, int dy, QSize bounds, bool keepInside)
{
    Axes a = Axes::Of(rect);
    const int w = bounds.width();
    const int h = bounds.height();
    switch (zone) {
    case DragZone::Left:
        a.x = DragNearEdge(a.x, dx, w, keepInside);
        break;
    case DragZone::Top:
        a.y = DragNearEdge(a.y, dy, h, keepInside);
        break;
    case DragZone::Right:
        a.x = DragFarEdge(a.x, dx, w);
        break;
    case DragZone::Bottom:
        a.y = DragFarEdge(a.y, dy, h);
        break;
    case DragZone::TopLeft:
        a.x = DragNearEdge(a.x, dx, w, keepInside);
        a.y = DragNearEdge(a.y, dy, h, keepInside);
        break;
    case DragZone::TopRight:
        // The top-right and bottom-left corners move their near edge with keepInside off, even for
        // watermarks, unlike Left, Top and TopLeft.
        a.y = DragNearEdge(a.y, dy, h, false);
        a.x = DragFarEdge(a.x, dx, w);
        break;
    case DragZone::BottomRight:
        a.x = DragFarEdge(a.x, dx, w);
        a.y = DragFarEdge(a.y, dy, h);
        break;
    case DragZone::BottomLeft:
        a.y = DragFarEdge(a.y, dy, h);
        a.x = DragNearEdge(a.x, dx, w, false);
        break;
    case DragZone::Body:
        // Each axis is handled alone. The start moves by delta and is held at 0 or above, then
        // pulled back so the far edge does not pass the bound. Example: start 90, length 20, delta
        // 5, bound 100 gives 95, then 80.
        for (auto [span, delta, bound] : {std::tuple{&a.x, dx, w}, std::tuple{&a.y, dy, h}}) {
            span->start = std::max(span->start + delta, 0);
            if (span->start + span->length > bound)
                span->start = bound - span->length;
            // The watermark may be larger than the crop area; it then stays at 0.
            if (keepInside)
                span->start = std::max(span->start, 0);
        }
        break;
    case DragZone::None:
        break;
    }
    return a.ToRect();
}

}  // namespace

// dx and dy are the move since the previous point, not since the button-down, so callers advance
// `last` after each step.
void DispatchDrag(DragTarget& target, DragZone zone, QPoint last, QPoint point)
{
    const int dx = point.x() - last.x();
    const int dy = point.y() - last.y();
    switch (zone) {
    case DragZone::Left:
        target.DragLeft(dx);
        break;
    case DragZone::Top:
        target.DragTop(dy);
        break;
    case DragZone::Right:
        target.DragRight(dx);
        break;
    case DragZone::Bottom:
        target.DragBottom(dy);
        break;
    case DragZone::TopLeft:
        target.DragTopLeft(dx, dy);
        break;
    case DragZone::TopRight:
        target.DragTopRight(dy, dx);
        break;
    case DragZone::BottomRight:
        target.DragBottomRight(dx, dy);
        break;
    case DragZone::BottomLeft:
        target.DragBottomLeft(dx, dy);
        break;
    case DragZone::Body:
        target.DragMove(dx, dy);
        break;
    case DragZone::None:
        break;
    }
}

QRect ApplyCropDrag(const QRect& rect, DragZone zone, int dx, int dy, QSize frame)
{
    return ApplyDrag(rect, zone, dx, dy, frame, false);
}

// keepInside true adds the bound clamp to the near edges of Left, Top and TopLeft and to a move.
// The crop family holds near edges only at 0 and one pixel before the far edge.
QRect ApplyWatermarkDrag(const QRect& rect, DragZone zone, int dx, int dy, QSize cropArea)
{
    return ApplyDrag(rect, zone, dx, dy, cropArea, true);
}
