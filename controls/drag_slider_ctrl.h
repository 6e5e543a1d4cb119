#pragma once
// The playback slider of the edit dialog: a skinned trackbar with two draggable markers (the trim
// start and end) standing on its bottom edge. A press jumps the thumb and sends
// WM_DRAGSLIDER_POSCHANGED; a drag that began on a marker moves the marker (the thumb follows it)
// and sends WM_DRAGSLIDER_STARTMOVED or _ENDMOVED; one that began on the thumb moves the thumb.
// Keys and the wheel move the thumb and send WM_DRAGSLIDER_POSCHANGED, as a press does.
//
// A marker is half a thumb wide, the width the channel is inset by: the start marker's right edge
// and the end marker's left edge stand on their values, so a marker placed at a value reads back
// that value.

#include <QPoint>
#include <QRect>
#include <optional>

#include "controls/skin_bitmap.h"
#include "controls/skin_trackbar.h"

class CDragSliderCtrl : public CSkinTrackbar {
    Q_OBJECT
public:
    using CSkinTrackbar::CSkinTrackbar;

    // Each setter keeps the old picture and gives false when the file does not load.
    bool SetStartMarkerBitmap(const QString& path);
    bool SetEndMarkerBitmap(const QString& path);
    // Markers are hidden at first. They are drawn and dragged only with both pictures loaded.
    void SetMarkersShown(bool shown);
    bool markersShown() const { return markersShown_; }

    // Places a marker at a value (clamped to the range); nothing without its picture. A marker
    // never placed stands at the start (or the end) of the range from the first paint on.
    void SetStartMarker(int value);
    void SetEndMarker(int value);
    // Client rectangles; empty while not placed.
    QRect startMarkerRect() const { return startRect_; }
    QRect endMarkerRect() const { return endRect_; }
    int MarkerWidth() const { return ThumbWidth() / 2; }

protected:
    QRect ActiveChannelRect(const QRect& channelDraw, int ox) const override;
    void BeforeDraw() override;
    void DrawOverThumb(QPainter& painter, const QRect& dest) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void OnStepMoved(int value) override;

private:
    bool MarkersActive() const;
    void PlaceUnplacedMarkers();
    void PlaceStart(int value);
    void PlaceEnd(int value);
    void DragStart(QPoint point);
    void DragEnd(QPoint point);
    void FollowMarker(int value, int message);

    SkinBitmap startBitmap_;
    SkinBitmap endBitmap_;
    bool markersShown_ = false;
    QRect startRect_;
    QRect endRect_;
    // The values the markers stand on, to place them again when the control changes size.
    std::optional<int> startValue_;
    std::optional<int> endValue_;
    QPoint pressPoint_{-1, -1};
    QRect savedStart_;
    QRect savedEnd_;
    QRect savedThumb_;
};
