/*
 * Tracks a mouse drag over the preview. A press picks the zone of the object rectangle under the
 * point and its cursor, each move while a zone is held passes the step from the last point to
 * DispatchDrag, and the release clears the zone. The display rectangle is stored on every event,
 * so later zone lookups use the latest one.
 */
#include "preview_drag_page.h"

// The edge, corner and move handlers take their step and do nothing.
void PreviewDragPage::DragLeft(int) {}
void PreviewDragPage::DragRight(int) {}
void PreviewDragPage::DragTop(int) {}
void PreviewDragPage::DragBottom(int) {}
void PreviewDragPage::DragTopLeft(int, int) {}
void PreviewDragPage::DragTopRight(int, int) {}
void PreviewDragPage::DragBottomRight(int, int) {}
void PreviewDragPage::DragBottomLeft(int, int) {}
void PreviewDragPage::DragMove(int, int) {}

Qt::CursorShape PreviewDragPage::OnPreviewButtonDown(const QRect& display, QPoint point)
{
    display_ = display;
    zone_ = HitZone(GetObjectRect(), display_, point);
    last_ = point;
    return ZoneCursor(zone_);
}

std::optional<Qt::CursorShape> PreviewDragPage::OnPreviewMouseMove(bool leftButtonOnly, QPoint point,
                                                                   const QRect& display)
{
    display_ = display;
    // A held zone means a drag: the step runs from the previous point, and no cursor change is
    // returned.
    if (zone_ != DragZone::None) {
        DispatchDrag(*this, zone_, last_, point);
        last_ = point;
        return std::nullopt;
    }
    // The left button alone is down but no zone is held, so the press missed the object and the
    // cursor stays as it is.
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
    return ::GetZoneRect(GetObjectRect(), display_, zone);
}
