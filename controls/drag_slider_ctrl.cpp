/*
 * Keeps two marker rectangles in client coordinates and the values they stand on. Placement
 * converts a value to a rectangle, resizing places them again from the stored values, and painting
 * places any marker not yet placed. A press snapshots marker and thumb rectangles; later moves
 * test the press point against those snapshots to decide what is dragged, and release clears them.
 */
#include "controls/drag_slider_ctrl.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "controls/control_messages.h"

namespace {

// The exclusive right edge.
int RightOf(const QRect& rect)
{
    return rect.left() + rect.width();
}

}  // namespace

bool CDragSliderCtrl::SetStartMarkerBitmap(const QString& path)
{
    return LoadPicture(path, startBitmap_);
}

bool CDragSliderCtrl::SetEndMarkerBitmap(const QString& path)
{
    return LoadPicture(path, endBitmap_);
}

void CDragSliderCtrl::SetMarkersShown(bool shown)
{
    markersShown_ = shown;
    update();
}

bool CDragSliderCtrl::MarkersActive() const
{
    return markersShown_ && !startBitmap_.isNull() && !endBitmap_.isNull();
}

void CDragSliderCtrl::SetStartMarker(int value)
{
    PlaceStart(value);
    update();
}

void CDragSliderCtrl::SetEndMarker(int value)
{
    PlaceEnd(value);
    update();
}

void CDragSliderCtrl::PlaceStart(int value)
{
    if (startBitmap_.isNull())
        return;
    // The upper bound is never below minimum(), which keeps std::clamp's bounds in order when the
    // range is inverted.
    value = std::clamp(value, minimum(), std::max(minimum(), maximum()));
    const int height = startBitmap_.height();
    // The start marker sits left of its value point: its right edge is ThumbWidth() +
    // ValueOffset(value), where the end marker's left edge goes for the same value.
    startRect_ = QRect(ThumbWidth() / 2 + ValueOffset(value), this->height() - height, MarkerWidth(), height);
    startValue_ = value;
}

void CDragSliderCtrl::PlaceEnd(int value)
{
    if (endBitmap_.isNull())
        return;
    value = std::clamp(value, minimum(), std::max(minimum(), maximum()));
    const int height = endBitmap_.height();
    endRect_ = QRect(ThumbWidth() + ValueOffset(value), this->height() - height, MarkerWidth(), height);
    endValue_ = value;
}

void CDragSliderCtrl::PlaceUnplacedMarkers()
{
    // An empty rectangle means never placed; without its picture PlaceStart or PlaceEnd leaves it
    // empty.
    if (startRect_.isEmpty())
        PlaceStart(minimum());
    if (endRect_.isEmpty())
        PlaceEnd(maximum());
}

void CDragSliderCtrl::BeforeDraw()
{
    if (MarkersActive())
        PlaceUnplacedMarkers();
}

QRect CDragSliderCtrl::ActiveChannelRect(const QRect& channelDraw, int ox) const
{
    if (!MarkersActive())
        return CSkinTrackbar::ActiveChannelRect(channelDraw, ox);
    // Between the markers.
    const int left = channelDraw.left() + startRect_.left() - ThumbWidth() / 2;
    return QRect(left, channelDraw.top(), endRect_.left() - RightOf(startRect_), channelDraw.height());
}

void CDragSliderCtrl::DrawOverThumb(QPainter& painter, const QRect& dest)
{
    if (!MarkersActive())
        return;
    const int bottom = dest.top() + dest.height();
    for (const auto& [rect, bitmap] : {std::pair{startRect_, &startBitmap_}, std::pair{endRect_, &endBitmap_}}) {
        // Each picture is centred on its marker rectangle and stands on dest's bottom, so a
        // picture wider than the marker overhangs it.
        const int centre = dest.left() + rect.left() + rect.width() / 2;
        const QRect drawRect(centre - bitmap->width() / 2, bottom - bitmap->height(), bitmap->width(),
                             bitmap->height());
        StretchBitmapToRect(drawRect, painter, *bitmap);
    }
}

void CDragSliderCtrl::resizeEvent(QResizeEvent* event)
{
    // Markers stand on values, not pixels.
    if (startValue_)
        PlaceStart(*startValue_);
    if (endValue_)
        PlaceEnd(*endValue_);
    CSkinTrackbar::resizeEvent(event);
}

void CDragSliderCtrl::OnStepMoved(int value)
{
    Notify(WM_DRAGSLIDER_POSCHANGED, value);
}

void CDragSliderCtrl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    SetPressed(true);
    const QPoint point = event->position().toPoint();
    // Every left press jumps the thumb and notifies, even one that then drags a marker.
    const int position = ClampedPointToPos(point);
    setValue(position);
    Notify(WM_DRAGSLIDER_POSCHANGED, position);
    update();
    pressPoint_ = point;
    // Markers are placed now so their snapshots exist even before the first paint.
    if (MarkersActive()) {
        PlaceUnplacedMarkers();
        savedStart_ = startRect_;
        savedEnd_ = endRect_;
    }
    savedThumb_ = ThumbRect();
}

void CDragSliderCtrl::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (!isPressed()) {
        TrackHover(point);
        return;
    }
    // Start is tested before end and thumb, so a press where they overlap drags the start marker.
    if (savedStart_.contains(pressPoint_)) {
        DragStart(point);
    } else if (savedEnd_.contains(pressPoint_)) {
        DragEnd(point);
    } else if (savedThumb_.contains(pressPoint_)) {
        const int position = ClampedPointToPos(point);
        if (position != value()) {
            SetPosRedraw(position);
            Notify(WM_DRAGSLIDER_POSCHANGED, position);
        }
    }
}

void CDragSliderCtrl::DragStart(QPoint point)
{
    // The offset is measured from the press, against the snapshot, so the marker moves by exactly
    // the pointer's travel.
    int left = savedStart_.left() + (point.x() - pressPoint_.x());
    const int lowest = ThumbWidth() / 2;
    // The start marker may not pass the end marker; with both one marker wide this keeps start's
    // right edge at or left of end's left edge.
    const int highest = endRect_.left() - MarkerWidth();
    if (left < lowest)
        left = lowest;
    else if (left > highest)
        left = highest;
    startRect_.moveLeft(left);
    update();
    // The start marker's value is read at its right edge, the end marker's at its left edge.
    const int position = ClampedPointToPos(QPoint(RightOf(startRect_), point.y()));
    startValue_ = position;
    FollowMarker(position, WM_DRAGSLIDER_STARTMOVED);
}

void CDragSliderCtrl::DragEnd(QPoint point)
{
    int right = RightOf(savedEnd_) + (point.x() - pressPoint_.x());
    // Half a thumb from the right is the farthest the end marker's right edge may go.
    const int highest = width() - ThumbWidth() / 2;
    if (right > highest)
        right = highest;
    else if (right - MarkerWidth() < RightOf(startRect_))
        right = RightOf(startRect_) + MarkerWidth();
    endRect_.moveLeft(right - MarkerWidth());
    update();
    const int position = ClampedPointToPos(QPoint(endRect_.left(), point.y()));
    endValue_ = position;
    FollowMarker(position, WM_DRAGSLIDER_ENDMOVED);
}

void CDragSliderCtrl::FollowMarker(int position, int message)
{
    // The thumb follows the marker; the owner hears only of a value that differs from the thumb's.
    if (position == value())
        return;
    SetPosRedraw(position);
    Notify(message, position);
}

void CDragSliderCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    SetPressed(false);
    // The press point and empty snapshots match no rectangle, so no stale drag target survives to
    // the next press.
    pressPoint_ = QPoint(-1, -1);
    savedStart_ = QRect();
    savedEnd_ = QRect();
    savedThumb_ = QRect();
}
