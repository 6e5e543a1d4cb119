#pragma once
// The player's position slider: a channel bitmap (with an optional bitmap for the part left of the
// thumb) and a thumb bitmap (with an optional one shown while dragging) drawn through a mask keyed
// on its top-left pixel. It keeps an integer range and position, follows the mouse and the keys,
// and posts WM_BITMAPSLIDER_CLICK, _TRACK and _CHANGED to its parent.

#include <QImage>
#include <QRect>
#include <QString>
#include <QWidget>

#include "controls/skin_bitmap.h"

class CBitmapSlider : public QWidget {
    Q_OBJECT
public:
    explicit CBitmapSlider(QWidget* parent = nullptr);

    // An empty path unloads (both bitmaps); an empty active path loads no active bitmap. A file
    // that does not load gives false and leaves the control without that bitmap. The control
    // takes the channel bitmap's size and keeps it whatever its owner asks for.
    bool SetChannelBitmaps(const QString& path, const QString& activePath = QString());
    bool SetThumbBitmaps(const QString& path, const QString& activePath = QString());

    // Stored as given: no clamping, no repaint.
    void SetRange(int minimum, int maximum);
    // Lowered to the maximum, then raised to the minimum (a minimum above the maximum wins).
    void SetPos(int position);
    // A disabled slider takes no input and posts nothing; its thumb is still drawn. Disabling
    // during a drag ends it.
    void Enable(bool enable);
    void SetMargins(int left, int top, int right, int bottom);
    void SetDrawFocusRect(bool draw) { drawFocusRect_ = draw; }

    // The x of the thumb's centre for a position, and the position for an x. An empty range or a
    // channel no longer than the thumb keeps the thumb at the start.
    int Pos2Pixel(int position) const;
    int Pixel2Pos(int x) const;

    int GetPos() const { return position_; }
    int GetRangeMin() const { return minimum_; }
    int GetRangeMax() const { return maximum_; }
    int GetPageSize() const { return pageSize_; }
    bool IsEnabled() const { return enabled_; }
    bool IsDragging() const { return dragging_; }
    bool channelLoaded() const { return channelLoaded_; }
    bool thumbLoaded() const { return thumbLoaded_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    int TrackLength() const;
    void TrackTo(int x);
    void Post(int message, int lparam);
    void KeepSize(QSize size);

    int maximum_ = 100;
    int minimum_ = 0;
    int position_ = 0;
    int pageSize_ = 20;
    int width_ = 0;
    int height_ = 0;
    int thumbWidth_ = 0;
    int thumbHeight_ = 0;
    int leftMargin_ = 0;
    int topMargin_ = 0;
    int rightMargin_ = 0;
    int bottomMargin_ = 0;
    int grabOffset_ = 0;
    bool activeChannel_ = false;
    bool activeThumb_ = false;
    bool channelLoaded_ = false;
    bool thumbLoaded_ = false;
    bool dragging_ = false;
    bool drawFocusRect_ = true;
    bool enabled_ = true;
    SkinBitmap channel_;
    SkinBitmap activeChannelBitmap_;
    // Thumbs keyed on their own top-left pixel: the key's pixels show the channel beneath.
    QImage thumb_;
    QImage activeThumbBitmap_;
};
