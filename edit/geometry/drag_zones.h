#pragma once
// The nine drag zones around a page's object in a preview pane, the zone a click or a hover
// lands in, and the cursor each zone shows. Object rectangles are in source pixels; their right
// and bottom lines lie outside them (x() + width(), y() + height()).

#include <QPoint>
#include <QRect>
#include <Qt>
#include <array>

enum class DragZone {
    Left = 0,
    Top = 1,
    Right = 2,
    Bottom = 3,
    TopLeft = 4,
    TopRight = 5,
    BottomRight = 6,
    BottomLeft = 7,
    Body = 8,
    None = 9,
};

// Half the thickness of the edge zones in source pixels, per axis: 5 display pixels' worth when
// the object spans the whole display rectangle, truncated, so a small object gets no edge zones.
// Zero when the display rectangle is empty.
QPoint ZoneHalfSize(const QRect& object, const QRect& display);

// The zone's rectangle; empty (width or height not above 0) when the zone has no area.
QRect GetZoneRect(const QRect& object, const QRect& display, DragZone zone);

// Whether a point lies in a zone rectangle, right and bottom lines excluded; an empty or inverted
// rectangle holds nothing.
bool ZoneContains(const QRect& zone, QPoint point);

// The zone a button-down at `point` grabs: zones tested from Left to Body, the first that holds
// the point. None for an empty object or display rectangle.
DragZone HitZone(const QRect& object, const QRect& display, QPoint point);

// The zone that sets the hover cursor: the side edges before the top and bottom ones and the
// descending diagonal's corners first, then the body. None as for HitZone.
DragZone HoverZone(const QRect& object, const QRect& display, QPoint point);

// The orders HitZone and HoverZone test the zones in.
inline constexpr std::array<DragZone, 9> kHitOrder = {DragZone::Left,        DragZone::Top,        DragZone::Right,
                                                      DragZone::Bottom,      DragZone::TopLeft,    DragZone::TopRight,
                                                      DragZone::BottomRight, DragZone::BottomLeft, DragZone::Body};
inline constexpr std::array<DragZone, 9> kHoverOrder = {DragZone::Left,     DragZone::Right,      DragZone::Top,
                                                        DragZone::Bottom,   DragZone::TopLeft,    DragZone::BottomRight,
                                                        DragZone::TopRight, DragZone::BottomLeft, DragZone::Body};

// Resize arrows along the zone's axis, the four-way arrow on the body, the plain arrow elsewhere.
Qt::CursorShape ZoneCursor(DragZone zone);
