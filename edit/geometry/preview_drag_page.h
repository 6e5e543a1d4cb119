#pragma once
// The drag half of an edit page: which pane its object is dragged in, where the object is, and
// the drag in progress (zone, last point, display rectangle). The panes call the OnPreview
// operations with source points; each returns the cursor the pane shows.

#include <QPoint>
#include <QRect>
#include <Qt>
#include <optional>

#include "edit/geometry/drag_rules.h"
#include "edit/geometry/drag_zones.h"
#include "edit/geometry/preview_mapping.h"

class PreviewDragPage : public DragTarget {
public:
    // The pane the object is dragged in; None for a page without an object.
    virtual PreviewView GetEditView() const = 0;
    // The object in absolute source pixels; empty when the page has none, which gives no zones.
    virtual QRect GetObjectRect() const = 0;

    // Each drag operation hands its zone and move to ApplyDrag.
    void DragLeft(int dx) override;
    void DragRight(int dx) override;
    void DragTop(int dy) override;
    void DragBottom(int dy) override;
    void DragTopLeft(int dx, int dy) override;
    void DragTopRight(int dy, int dx) override;
    void DragBottomRight(int dx, int dy) override;
    void DragBottomLeft(int dx, int dy) override;
    void DragMove(int dx, int dy) override;

    // Grabs the zone under the point (none when the click misses the object) and starts the drag
    // there. Gives the zone's cursor.
    Qt::CursorShape OnPreviewButtonDown(const QRect& display, QPoint point);
    // One drag step while a zone is held. Otherwise the hover cursor, except while the left button
    // alone is held: then nothing, and the cursor stays.
    std::optional<Qt::CursorShape> OnPreviewMouseMove(bool leftButtonOnly, QPoint point, const QRect& display);
    // Ends the drag; gives the hover cursor at the point.
    Qt::CursorShape OnPreviewButtonUp(const QRect& display, QPoint point);
    // Ends the drag without a point, when the pane can no longer map one.
    void CancelDrag() { zone_ = DragZone::None; }

    // The cursor for hovering at a source point.
    Qt::CursorShape UpdateHoverCursor(QPoint point) const;
    QRect GetZoneRect(DragZone zone) const;

    DragZone dragZone() const { return zone_; }
    QPoint lastDragPoint() const { return last_; }
    QRect displayRect() const { return display_; }

protected:
    // One drag step of the object: nothing here; pages with an object apply their drag family.
    virtual void ApplyDrag(DragZone zone, int dx, int dy);

private:
    DragZone zone_ = DragZone::None;
    QPoint last_;
    QRect display_;
};
