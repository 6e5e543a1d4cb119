/*
 * Lays out the nine drag zones around an object rectangle and picks the zone a point falls in.
 * GetZoneRect centres a band of half-thickness ZoneHalfSize on each edge and a square of the same
 * half sizes on each corner, and it insets the body by the same amounts. FirstZone tests those
 * rectangles in a fixed order and returns the first that holds the point. HitZone and HoverZone
 * differ only in that order, and ZoneCursor turns the result into a cursor shape.
 */
#include "edit/geometry/drag_zones.h"

#include <cmath>

namespace {

// Right and bottom are exclusive lines, so width and height are plain differences. They come out
// zero or negative when the edges cross, and ZoneContains then rejects the zone.
QRect FromEdges(int left, int top, int right, int bottom)
{
    return QRect(left, top, right - left, bottom - top);
}

DragZone FirstZone(const std::array<DragZone, 9>& order, const QRect& object, const QRect& display, QPoint point)
{
    // An empty object or display gives None at once, before any zone is built.
    if (object.width() <= 0 || object.height() <= 0 || display.width() <= 0 || display.height() <= 0)
        return DragZone::None;
    // Zones can only overlap when the object is narrower than twice hx or lower than twice hy, for
    // example Left and Right; only then does the order choose between them.
    for (DragZone zone : order) {
        if (ZoneContains(GetZoneRect(object, display, zone), point))
            return zone;
    }
    return DragZone::None;
}

}  // namespace

QPoint ZoneHalfSize(const QRect& object, const QRect& display)
{
    if (display.width() <= 0 || display.height() <= 0)
        return {0, 0};
    // Scales with the object, not with the shown area. Example: display width 800. An object 400
    // wide gives trunc(2.5) = 2. An object 100 wide gives trunc(0.625) = 0, so its side zones are
    // empty and the body covers the whole object.
    return QPoint(static_cast<int>(std::trunc(static_cast<double>(object.width()) / display.width() * 5.0)),
                  static_cast<int>(std::trunc(static_cast<double>(object.height()) / display.height() * 5.0)));
}

QRect GetZoneRect(const QRect& object, const QRect& display, DragZone zone)
{
    const QPoint half = ZoneHalfSize(object, display);
    const int hx = half.x();
    const int hy = half.y();
    const int l = object.x();
    const int t = object.y();
    const int r = object.x() + object.width();
    const int b = object.y() + object.height();
    // Edge bands stop where the corner squares begin (t + hy, b - hy), so when there is room, the
    // edges, corners and body touch without overlapping.
    switch (zone) {
    case DragZone::Left:
        return FromEdges(l - hx, t + hy, l + hx, b - hy);
    case DragZone::Top:
        return FromEdges(l + hx, t - hy, r - hx, t + hy);
    case DragZone::Right:
        return FromEdges(r - hx, t + hy, r + hx, b - hy);
    case DragZone::Bottom:
        return FromEdges(l + hx, b - hy, r - hx, b + hy);
    case DragZone::TopLeft:
        return FromEdges(l - hx, t - hy, l + hx, t + hy);
    case DragZone::TopRight:
        return FromEdges(r - hx, t - hy, r + hx, t + hy);
    case DragZone::BottomRight:
        return FromEdges(r - hx, b - hy, r + hx, b + hy);
    case DragZone::BottomLeft:
        return FromEdges(l - hx, b - hy, l + hx, b + hy);
    case DragZone::Body:
        return FromEdges(l + hx, t + hy, r - hx, b - hy);
    case DragZone::None:
        break;
    }
    return {};
}

bool ZoneContains(const QRect& zone, QPoint point)
{
    // QRect::contains normalises inverted rectangles; an inverted zone must hold nothing.
    return zone.width() > 0 && zone.height() > 0 && point.x() >= zone.x() && point.x() < zone.x() + zone.width() &&
           point.y() >= zone.y() && point.y() < zone.y() + zone.height();
}

DragZone HitZone(const QRect& object, const QRect& display, QPoint point)
{
    return FirstZone(kHitOrder, object, display, point);
}

DragZone HoverZone(const QRect& object, const QRect& display, QPoint point)
{
    return FirstZone(kHoverOrder, object, display, point);
}

Qt::CursorShape ZoneCursor(DragZone zone)
{
    switch (zone) {
    case DragZone::Left:
    case DragZone::Right:
        return Qt::SizeHorCursor;
    case DragZone::Top:
    case DragZone::Bottom:
        return Qt::SizeVerCursor;
    case DragZone::TopLeft:
    case DragZone::BottomRight:
        return Qt::SizeFDiagCursor;
    case DragZone::TopRight:
    case DragZone::BottomLeft:
        return Qt::SizeBDiagCursor;
    case DragZone::Body:
        return Qt::SizeAllCursor;
    case DragZone::None:
        break;
    }
    return Qt::ArrowCursor;
}
