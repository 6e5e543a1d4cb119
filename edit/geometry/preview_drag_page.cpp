/*
 * Routes mouse events in a preview pane into drag steps on a page's object. Button-down records
 * the display rectangle, the zone HitZone finds at the point, and the point itself. Each move
 * while a zone is held passes through DispatchDrag to the Drag operations here, which hand the
 * zone and the move to the virtual ApplyDrag. Moves drag only between a button-down that grabbed a
 * zone and the next button-up or CancelDrag; otherwise they just give hover cursors.
 */
#include "edit/geometry/preview_drag_page.h"

// The base does nothing, so a page that keeps it ignores every drag step.
void PreviewDragPage::ApplyDrag(DragZone, int, int) {}

void PreviewDragPage::DragLeft(int dx)
{
    ApplyDrag(DragZone::Left, dx, 0);
}

void PreviewDragPage::DragRight(int dx)
{
    ApplyDrag(DragZone::Right, dx, 0);
}

void PreviewDragPage::DragTop(int dy)
{
    ApplyDrag(DragZone::Top, 0, dy);
}

void PreviewDragPage::DragBottom(int dy)
{
    ApplyDrag(DragZone::Bottom, 0, dy);
}

void PreviewDragPage::DragTopLeft(int dx, int dy)
{
    ApplyDrag(DragZone::TopLeft, dx, dy);
}

void PreviewDragPage::DragTopRight(int dy, int dx)
{
    // The interface gives dy first, but ApplyDrag takes dx first like every other zone.
    ApplyDrag(DragZone::TopRight, dx, dy);
}

void PreviewDragPage::DragBottomRight(int dx, int dy)
{
    ApplyDrag(DragZone::BottomRight, dx, dy);
}

void PreviewDragPage::DragBottomLeft(int dx, int dy)
{
    ApplyDrag(DragZone::BottomLeft, dx, dy);
}

void PreviewDragPage::DragMove(int dx, int dy)
{
    ApplyDrag(DragZone::Body, dx, dy);
}

Qt::CursorShape PreviewDragPage::OnPreviewButtonDown(const QRect& display, QPoint point)
{
    // Stored before the hit test, since HitZone and the later hover lookups size the zones from
    // the display rectangle.
    display_ = display;
    // A click outside every zone leaves zone_ at None, and the moves that follow only update the
    // hover cursor.
    zone_ = HitZone(GetObjectRect(), display_, point);
    last_ = point;
    return ZoneCursor(zone_);
}

std::optional<Qt::CursorShape> PreviewDragPage::OnPreviewMouseMove(bool leftButtonOnly, QPoint point,
                                                                   const QRect& display)
{
    display_ = display;
    if (zone_ != DragZone::None) {
        // The delta runs from last_ to point, then last_ advances, so each step is the mouse's
        // travel since the previous event. Example: down at (100, 50), move to (104, 48) gives dx
        // 4, dy -2.
        DispatchDrag(*this, zone_, last_, point);
        last_ = point;
        return std::nullopt;
    }
    if (leftButtonOnly)
        return std::nullopt;
    return UpdateHoverCursor(point);
}

Qt::CursorShape PreviewDragPage::OnPreviewButtonUp(const QRect& display, QPoint point)
{
    display_ = display;
    zone_ = DragZone::None;
    return UpdateHoverCursor(point);
}

Qt::CursorShape PreviewDragPage::UpdateHoverCursor(QPoint point) const
{
    return ZoneCursor(HoverZone(GetObjectRect(), display_, point));
}

QRect PreviewDragPage::GetZoneRect(DragZone zone) const
{
    // The global GetZoneRect is named with :: because this member of the same name hides it.
    return ::GetZoneRect(GetObjectRect(), display_, zone);
}
