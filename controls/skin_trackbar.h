#pragma once
// What the two skinned trackbars share: the range and position (QAbstractSlider), the geometry of
// channel and thumb, the drawing from a channel bitmap, an active-channel bitmap and a 4-frame
// thumb strip, the value labels, hover tracking, the keys and the wheel.
//
// Geometry, in client pixels, with W the client width and tw the thumb width (the strip's frame
// width rounded down to even): the channel runs from tw/2 to W - tw/2, so the thumb's centre
// travels from lo = tw to hi = W - tw. A value v sits at lo + ceil((hi - lo) * (v - min) / range),
// which TrackbarPointToPos reads back as v whenever the channel has a pixel per value.

#include <QAbstractSlider>
#include <QColor>
#include <QPoint>
#include <QRect>
#include <QString>

#include "controls/image_strip.h"
#include "controls/skin_bitmap.h"

class QPainter;

enum TrackbarThumbStateValue {
    kThumbNormal = 0,
    kThumbHover = 1,
    kThumbFocus = 2,
    kThumbDragging = 3,
    kThumbDisabled = 4,
};

class CSkinTrackbar : public QAbstractSlider {
    Q_OBJECT
public:
    explicit CSkinTrackbar(QWidget* parent = nullptr);

    // Each setter keeps the old picture and gives false when the file does not load.
    bool SetChannelBitmap(const QString& path);
    bool SetActiveChannelBitmap(const QString& path);
    // The thumb strip, 4 frames: 0 normal, 1 hover, 2 focus, 3 disabled.
    bool LoadThumbStrip(const QString& path);

    void SetLabelColour(const QColor& colour)
    {
        labelColour_ = colour;
        update();
    }
    void SetDisabledLabelColour(const QColor& colour)
    {
        disabledLabelColour_ = colour;
        update();
    }
    void SetLabelsShown(bool shown)
    {
        labelsShown_ = shown;
        update();
    }

    // Sets the position and repaints the whole control.
    void SetPosRedraw(int position);

    // Draws the control with its client rectangle mapped onto dest. Only its own paint (ownPaint
    // true) draws: an owner painting its skin passes false, and the trackbar then paints over that
    // skin by itself.
    void DrawSlider(QPainter& painter, const QRect& dest, bool ownPaint);

    // Geometry (see above).
    int ThumbWidth() const;
    int ThumbHeight() const;
    QRect ChannelRect() const;
    QRect ThumbRect() const;
    // The thumb rectangle grown to the strip's frame size, centred on it.
    QRect GetThumbDrawRect() const;
    // Pixels from lo to the centre of the thumb at the value (clamped to the range).
    int ValueOffset(int value) const;

    bool isPressed() const { return pressed_; }
    // The pointer's last place over the control; (-1, -1) once it has left.
    QPoint lastMousePoint() const { return lastMouse_; }
    const ImageStrip& thumbStrip() const { return thumb_; }

protected:
    // The active part of the channel drawing rectangle; the drag slider spans it between markers.
    virtual QRect ActiveChannelRect(const QRect& channelDraw, int ox) const;
    // Called when drawing begins, with the channel picture loaded.
    virtual void BeforeDraw();
    // Called after the thumb, before the labels.
    virtual void DrawOverThumb(QPainter& painter, const QRect& dest);
    // Loads a skin bitmap (keeping the old one on failure) and repaints.
    bool LoadPicture(const QString& path, SkinBitmap& bitmap);
    // Sends the message to the parent with the control id and the value.
    void Notify(int message, int value);
    // The value under the point, clamped to the range.
    int ClampedPointToPos(QPoint point) const;

    // A key or the wheel moved the position to `value`; the base tells nobody.
    virtual void OnStepMoved(int value);

    void sliderChange(SliderChange change) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;
    // Repaints the thumb when the pointer enters or leaves it, without a button down.
    void TrackHover(QPoint point);
    void SetPressed(bool pressed);

private:
    void DrawLabels(QPainter& painter, const QRect& dest, int state);

    ImageStrip thumb_;
    SkinBitmap channel_;
    SkinBitmap activeChannel_;
    QColor labelColour_ = Qt::black;
    QColor disabledLabelColour_ = QColor(208, 208, 208);
    bool labelsShown_ = true;
    bool pressed_ = false;
    QPoint lastMouse_{-1, -1};
};

// The value under a client point: min + (x - lo) * range / (hi - lo), truncated; not clamped.
// min when the channel is no longer than the thumb.
int TrackbarPointToPos(const CSkinTrackbar& trackbar, QPoint point);
// 4 disabled, 3 dragging (a button is down on it), 1 hover (the pointer is on the thumb), 2 focus,
// else 0 normal, tested in that order.
int TrackbarThumbState(const CSkinTrackbar& trackbar);
// The strip frame for a state: the state itself for 0 to 2; 0 while dragging; 3 when disabled.
int TrackbarThumbFrame(int state);
