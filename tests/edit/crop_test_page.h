/*
 * A test page that applies each drag through ApplyCropDrag, bounded by a fixed frame size. Each
 * drag method maps to a drag zone and hands its offsets to Apply, which replaces the object
 * rectangle. Tests read object and steps directly to check the result.
 */
#pragma once
// A page whose object follows the crop drag rules in a frame, as the crop page's does; it counts
// its drag steps.

#include "edit/geometry/drag_rules.h"
#include "edit/geometry/preview_drag_page.h"

class CropTestPage : public PreviewDragPage {
public:
    CropTestPage(PreviewView view, QRect start, QSize frame) : object(start), view_(view), frame_(frame) {}

    PreviewView GetEditView() const override { return view_; }
    QRect GetObjectRect() const override { return object; }

    void DragLeft(int dx) override { Apply(DragZone::Left, dx, 0); }
    void DragRight(int dx) override { Apply(DragZone::Right, dx, 0); }
    void DragTop(int dy) override { Apply(DragZone::Top, 0, dy); }
    void DragBottom(int dy) override { Apply(DragZone::Bottom, 0, dy); }
    void DragTopLeft(int dx, int dy) override { Apply(DragZone::TopLeft, dx, dy); }
    void DragTopRight(int dy, int dx) override { Apply(DragZone::TopRight, dx, dy); }
    void DragBottomRight(int dx, int dy) override { Apply(DragZone::BottomRight, dx, dy); }
    void DragBottomLeft(int dx, int dy) override { Apply(DragZone::BottomLeft, dx, dy); }
    void DragMove(int dx, int dy) override { Apply(DragZone::Body, dx, dy); }

    // Public, so tests can set or read it; GetObjectRect reports it.
    QRect object;
    // Incremented on every drag, even one that leaves the rectangle unchanged.
    int steps = 0;

private:
    void Apply(DragZone zone, int dx, int dy)
    {
        // The new rectangle replaces the old, so successive drags build on each other.
        object = ApplyCropDrag(object, zone, dx, dy, frame_);
        ++steps;
    }

    PreviewView view_;
    QSize frame_;
};
