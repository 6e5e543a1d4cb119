/*
 * Draws a horizontal slider from skin pictures: a channel drawn in three slices, an optional
 * active part of it up to the thumb, and a thumb taken from a four-frame strip by its state. All
 * geometry follows ThumbWidth: the channel is inset by half a thumb on each side, ValueOffset
 * turns a value into pixels and TrackbarPointToPos turns a pixel back into a value. Keys and the
 * wheel go through QAbstractSlider's actions and pass a changed value to OnStepMoved; BeforeDraw,
 * DrawOverThumb and OnStepMoved do nothing here.
 */
#include "controls/skin_trackbar.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <climits>

#include "controls/control_event.h"
#include "controls/control_id.h"
#include "controls/gui_font.h"
#include "controls/three_slice.h"

namespace {

// The thumb width before a strip is loaded, so that the mouse still maps to values.
constexpr int kDefaultThumbWidth = 10;
// Passed as both end widths to the three-slice draw of the channel pictures.
constexpr int kChannelCap = 20;
constexpr int kLabelPadding = 2;

// Sums are made in long long, so a range such as INT_MIN to INT_MAX cannot overflow; this brings
// the result back into int.
int ClampToInt(long long value)
{
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

}  // namespace

CSkinTrackbar::CSkinTrackbar(QWidget* parent) : QAbstractSlider(parent)
{
    setOrientation(Qt::Horizontal);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setRange(0, 100);
}

bool CSkinTrackbar::LoadPicture(const QString& path, SkinBitmap& bitmap)
{
    const bool loaded = LoadBitmapFromFile(path, bitmap);
    update();
    return loaded;
}

bool CSkinTrackbar::SetChannelBitmap(const QString& path)
{
    return LoadPicture(path, channel_);
}

bool CSkinTrackbar::SetActiveChannelBitmap(const QString& path)
{
    return LoadPicture(path, activeChannel_);
}

bool CSkinTrackbar::LoadThumbStrip(const QString& path)
{
    // Success means a frame of non-zero size, whatever Load reported; TrackbarThumbFrame picks one
    // of the four frames per state.
    thumb_.Load(path, 4);
    update();
    return !thumb_.GetFrameSize().isEmpty();
}

void CSkinTrackbar::SetPosRedraw(int position)
{
    setValue(position);
    update();
}

int CSkinTrackbar::ThumbWidth() const
{
    // Example: a frame 15 wide gives 14; a frame under 2 pixels, as when no strip is loaded, gives
    // 10.
    const int frameWidth = thumb_.GetFrameSize().width();
    // Even, so that half a thumb on each side of the channel adds up to a whole one.
    return frameWidth >= 2 ? frameWidth & ~1 : kDefaultThumbWidth;
}

int CSkinTrackbar::ThumbHeight() const
{
    return height();
}

QRect CSkinTrackbar::ChannelRect() const
{
    const int tw = ThumbWidth();
    // Example: width 200 with a 10-pixel thumb gives a channel from x 5, 190 wide.
    return QRect(tw / 2, 0, width() - tw, height());
}

int CSkinTrackbar::ValueOffset(int value) const
{
    const int tw = ThumbWidth();
    const long long span = static_cast<long long>(width()) - 2 * tw;  // hi - lo
    const long long range = static_cast<long long>(maximum()) - minimum();
    if (span <= 0 || range <= 0)
        return 0;
    // Example: width 200, thumb 10, range 0 to 100: span 180, and value 33 gives (5940 + 99) / 100
    // = 60; an empty span or range keeps the thumb at offset 0.
    const long long steps = static_cast<long long>(std::clamp(value, minimum(), maximum())) - minimum();
    // Rounded up, so that the value read back at this pixel is the value itself.
    return static_cast<int>((span * steps + range - 1) / range);
}

QRect CSkinTrackbar::ThumbRect() const
{
    const int tw = ThumbWidth();
    return QRect(tw / 2 + ValueOffset(value()), 0, tw, ThumbHeight());
}

QRect CSkinTrackbar::GetThumbDrawRect() const
{
    const QRect thumb = ThumbRect();
    const QSize frame = thumb_.GetFrameSize();
    if (frame.isEmpty())
        return thumb;
    // The frame is centred on the thumb: a 14 x 30 frame over a 14 x 20 thumb grows it 5 pixels up
    // and down.
    const int dx = (frame.width() - thumb.width()) / 2;
    const int dy = (frame.height() - thumb.height()) / 2;
    return thumb.adjusted(-dx, -dy, dx, dy);
}

int TrackbarPointToPos(const CSkinTrackbar& trackbar, QPoint point)
{
    const QRect channel = trackbar.ChannelRect();
    const int tw = trackbar.ThumbWidth();
    const long long lo = channel.left() + tw / 2;
    const long long hi = channel.left() + channel.width() - tw / 2;
    if (hi <= lo)
        return trackbar.minimum();
    const long long range = static_cast<long long>(trackbar.maximum()) - trackbar.minimum();
    // With width 200 and thumb 10, lo is 10 and hi 190, so x 100 gives 90 * 100 / 180 = 50; points
    // beyond the ends give values outside the range, which ClampedPointToPos holds.
    return ClampToInt(trackbar.minimum() + (point.x() - lo) * range / (hi - lo));
}

int TrackbarThumbState(const CSkinTrackbar& trackbar)
{
    // Checked in order, so a disabled trackbar never shows pressed or hover, and hover wins over
    // focus.
    if (!trackbar.isEnabled())
        return kThumbDisabled;
    if (trackbar.isPressed())
        return kThumbDragging;
    if (trackbar.GetThumbDrawRect().contains(trackbar.lastMousePoint()))
        return kThumbHover;
    if (trackbar.hasFocus())
        return kThumbFocus;
    return kThumbNormal;
}

int TrackbarThumbFrame(int state)
{
    if (state == kThumbDisabled)
        return 3;
    // Dragging shares frame 0 and disabled takes frame 3; other states use their own value as the
    // frame.
    return state == kThumbDragging ? 0 : state;
}

int CSkinTrackbar::ClampedPointToPos(QPoint point) const
{
    // The upper bound is kept at or above the lower one, which std::clamp requires.
    return std::clamp(TrackbarPointToPos(*this, point), minimum(), std::max(minimum(), maximum()));
}

void CSkinTrackbar::Notify(int message, int value)
{
    SendControlEvent(parentWidget(), message, ControlId(this), value);
}

QRect CSkinTrackbar::ActiveChannelRect(const QRect& channelDraw, int) const
{
    // Example: a thumb at left 65 and 10 wide gives an active part 55 pixels wide.
    return QRect(channelDraw.left(), channelDraw.top(), ThumbRect().left() - ThumbWidth(), channelDraw.height());
}

void CSkinTrackbar::BeforeDraw() {}

void CSkinTrackbar::DrawOverThumb(QPainter&, const QRect&) {}

void CSkinTrackbar::DrawSlider(QPainter& painter, const QRect& dest, bool ownPaint)
{
    // Without a channel picture nothing at all is drawn, not even the thumb or labels.
    if (!ownPaint || channel_.isNull())
        return;
    BeforeDraw();
    const int ox = dest.left();
    const int tw = ThumbWidth();
    const QRect channel = ChannelRect();
    const int channelHeight = channel_.height();
    const int left = ox + channel.left() + tw / 2;
    // Both ends are inset by the channel's inset plus half a thumb: width 200, thumb 10 and dest
    // at 0 give 10 and 190.
    const int right = dest.left() + dest.width() - (width() - (channel.left() + channel.width())) - tw / 2;
    // The channel picture keeps its own height, centred vertically in dest.
    const QRect channelDraw(left, dest.top() + (dest.height() - channelHeight) / 2, right - left, channelHeight);

    DrawBitmap3SliceH(channel_, channelDraw, painter, kChannelCap, kChannelCap);
    if (!activeChannel_.isNull())
        DrawBitmap3SliceH(activeChannel_, ActiveChannelRect(channelDraw, ox), painter, kChannelCap, kChannelCap);

    const int state = TrackbarThumbState(*this);
    // Thumb geometry is in widget coordinates, so dest's corner is added.
    const QPoint thumbAt = GetThumbDrawRect().topLeft() + dest.topLeft();
    thumb_.DrawFrame(painter, thumbAt.x(), thumbAt.y(), TrackbarThumbFrame(state));

    DrawOverThumb(painter, dest);
    if (labelsShown_)
        DrawLabels(painter, dest, state);
}

void CSkinTrackbar::DrawLabels(QPainter& painter, const QRect& dest, int state)
{
    painter.save();
    const QFont font = DefaultGuiFont();
    const QFontMetrics metrics(font);
    painter.setFont(font);
    painter.setPen(state == kThumbDisabled ? disabledLabelColour_ : labelColour_);
    const int flags = Qt::AlignCenter | Qt::TextSingleLine;
    const int textHeight = metrics.height();
    const int bottom = dest.top() + dest.height();

    const QString minText = QString::number(minimum());
    painter.drawText(QRect(dest.left(), bottom - textHeight, metrics.horizontalAdvance(minText), textHeight), flags,
                     minText);
    const QString maxText = QString::number(maximum());
    const int maxWidth = metrics.horizontalAdvance(maxText);
    painter.drawText(QRect(dest.left() + dest.width() - maxWidth, bottom - textHeight, maxWidth, textHeight), flags,
                     maxText);
    // The position over the thumb, widened a little on each side.
    const QString posText = QString::number(value());
    const QRect thumb = ThumbRect();
    // Example: a number 20 wide over a 10-pixel thumb gives a spill of 7 and a box 24 wide; a
    // narrower number gives a negative spill that shrinks the box.
    const int spill = (metrics.horizontalAdvance(posText) - thumb.width()) / 2 + kLabelPadding;
    const int posLeft = dest.left() + thumb.left() - spill;
    const int posRight = dest.left() + thumb.left() + thumb.width() + spill;
    painter.drawText(QRect(posLeft, dest.top(), posRight - posLeft, textHeight), flags, posText);
    painter.restore();
}

void CSkinTrackbar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    DrawSlider(painter, rect(), true);
}

void CSkinTrackbar::sliderChange(SliderChange change)
{
    if (change == SliderRangeChange) {
        // A page is a fifth of the range, at least one step.
        const long long range = static_cast<long long>(maximum()) - minimum();
        // Example: 0 to 100 gives 20; 0 to 3 gives 1.
        setPageStep(ClampToInt(std::max<long long>(1, range / 5)));
    }
    QAbstractSlider::sliderChange(change);
}

void CSkinTrackbar::keyPressEvent(QKeyEvent* event)
{
    // The directions of a horizontal trackbar: left and up decrease, Page Up decreases too.
    SliderAction action = SliderNoAction;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        action = SliderSingleStepSub;
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        action = SliderSingleStepAdd;
        break;
    case Qt::Key_PageUp:
        action = SliderPageStepSub;
        break;
    case Qt::Key_PageDown:
        action = SliderPageStepAdd;
        break;
    case Qt::Key_Home:
        action = SliderToMinimum;
        break;
    case Qt::Key_End:
        action = SliderToMaximum;
        break;
    default:
        // Other keys are left to the parent.
        event->ignore();
        return;
    }
    const int before = value();
    triggerAction(action);
    update();
    // Only a changed value is reported, so Home at the minimum reports nothing.
    if (value() != before)
        OnStepMoved(value());
}

void CSkinTrackbar::wheelEvent(QWheelEvent* event)
{
    const int before = value();
    QAbstractSlider::wheelEvent(event);
    // The base class applies the wheel; only a changed value repaints and is reported.
    if (value() != before) {
        update();
        OnStepMoved(value());
    }
}

void CSkinTrackbar::OnStepMoved(int) {}

void CSkinTrackbar::TrackHover(QPoint point)
{
    const QRect thumb = GetThumbDrawRect();
    // Repaints only when the pointer crosses the thumb's edge, the only time the hover frame
    // changes.
    if (thumb.contains(point) != thumb.contains(lastMouse_))
        update(thumb);
    lastMouse_ = point;
}

void CSkinTrackbar::leaveEvent(QEvent* event)
{
    // A point above and left of the widget, so a thumb drawn inside it loses its hover look.
    TrackHover(QPoint(-1, -1));
    QAbstractSlider::leaveEvent(event);
}

void CSkinTrackbar::SetPressed(bool pressed)
{
    pressed_ = pressed;
    update();
}
