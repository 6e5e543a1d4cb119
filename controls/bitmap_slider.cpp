/*
 * Implements the position slider: bitmap loading fixes the widget's size and the thumb size, and
 * the range, margins and thumb width feed Pos2Pixel and Pixel2Pos, which painting and dragging
 * both rely on. A press starts a drag and jumps or grabs the thumb, moves go through TrackTo, and
 * release and keys commit the value. Each step posts its message to the parent with the control id
 * as wParam. The thumb images are colour-keyed copies, so their keyed pixels show the channel
 * already drawn beneath.
 */
#include "controls/bitmap_slider.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "controls/control_id.h"
#include "controls/control_messages.h"
#include "controls/mem_dc.h"

namespace {

// The thumb with its top-left pixel's colour made transparent; null when the file does not load.
QImage LoadKeyedThumb(const QString& path)
{
    // The key colour is read from the loaded picture's own pixel (0, 0), so every thumb picks its
    // own transparent colour.
    SkinBitmap bitmap;
    if (!LoadBitmapFromFile(path, bitmap))
        return {};
    return MakeColourKeyedCopy(bitmap.image(), bitmap.image().pixel(0, 0));
}

}  // namespace

CBitmapSlider::CBitmapSlider(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

bool CBitmapSlider::SetChannelBitmaps(const QString& path, const QString& activePath)
{
    // All state is cleared and a repaint is queued first, so a failed load below leaves the slider
    // with no channel at all.
    channelLoaded_ = false;
    channel_.clear();
    activeChannelBitmap_.clear();
    activeChannel_ = false;
    update();
    if (path.isEmpty())
        return true;
    if (!LoadBitmapFromFile(path, channel_))
        return false;
    if (!activePath.isEmpty()) {
        // The pair loads both or neither: a failed active bitmap also drops the channel just
        // loaded.
        if (!LoadBitmapFromFile(activePath, activeChannelBitmap_)) {
            channel_.clear();
            return false;
        }
        activeChannel_ = true;
    }
    // Only a successful load changes the slider's size; a failure keeps the old width_ and
    // height_.
    width_ = channel_.width();
    height_ = channel_.height();
    KeepSize(channel_.size());
    channelLoaded_ = true;
    return true;
}

bool CBitmapSlider::SetThumbBitmaps(const QString& path, const QString& activePath)
{
    thumbLoaded_ = false;
    thumb_ = QImage();
    activeThumbBitmap_ = QImage();
    activeThumb_ = false;
    update();
    if (path.isEmpty())
        return true;
    thumb_ = LoadKeyedThumb(path);
    if (thumb_.isNull())
        return false;
    if (!activePath.isEmpty()) {
        activeThumbBitmap_ = LoadKeyedThumb(activePath);
        if (activeThumbBitmap_.isNull()) {
            thumb_ = QImage();
            return false;
        }
        activeThumb_ = true;
    }
    thumbWidth_ = thumb_.width();
    thumbHeight_ = thumb_.height();
    // Without a channel there is no bitmap size, so the slider keeps and fixes whatever size it
    // has now.
    if (!channelLoaded_) {
        width_ = width();
        height_ = height();
        KeepSize(size());
    }
    thumbLoaded_ = true;
    return true;
}

void CBitmapSlider::KeepSize(QSize size)
{
    // Only the position follows the owner's layout; the size stays the bitmap's.
    if (!size.isEmpty())
        setFixedSize(size);
}

void CBitmapSlider::SetRange(int minimum, int maximum)
{
    minimum_ = minimum;
    maximum_ = maximum;
}

void CBitmapSlider::SetPos(int position)
{
    // Maximum is applied first, so with minimum 10 and maximum 5 any position becomes 10.
    if (position > maximum_)
        position = maximum_;
    if (position < minimum_)
        position = minimum_;
    position_ = position;
    update();
}

void CBitmapSlider::Enable(bool enable)
{
    enabled_ = enable;
    // Qt grabs the mouse for the press, so the grab is released only when this widget still holds
    // it.
    if (!enable && dragging_) {
        dragging_ = false;
        if (mouseGrabber() == this)
            releaseMouse();
    }
    update();
}

void CBitmapSlider::SetMargins(int left, int top, int right, int bottom)
{
    leftMargin_ = left;
    topMargin_ = top;
    rightMargin_ = right;
    bottomMargin_ = bottom;
}

int CBitmapSlider::TrackLength() const
{
    return width_ - rightMargin_ - thumbWidth_ - leftMargin_;
}

int CBitmapSlider::Pos2Pixel(int position) const
{
    // Example: width_ 200, margins 0, thumb 11 give start 5 and track 189; range 0..100 at 50
    // gives trunc(94.5) + 5 = 99.
    const int start = leftMargin_ + thumbWidth_ / 2;
    if (maximum_ == minimum_)
        return start;
    const double fraction = (static_cast<double>(position) - minimum_) / (static_cast<double>(maximum_) - minimum_);
    return static_cast<int>(std::trunc(fraction * TrackLength())) + start;
}

int CBitmapSlider::Pixel2Pos(int x) const
{
    const int length = TrackLength();
    // A channel no wider than the thumb plus margins has no track to divide by.
    if (length <= 0)
        return minimum_;
    const double fraction = static_cast<double>(x - thumbWidth_ / 2 - leftMargin_) / length;
    return static_cast<int>(std::trunc(fraction * (static_cast<double>(maximum_) - minimum_) + minimum_));
}

void CBitmapSlider::Post(int message, int lparam)
{
    PostControlEvent(parentWidget(), message, ControlId(this), lparam);
}

void CBitmapSlider::paintEvent(QPaintEvent*)
{
    QPainter target(this);
    // Drawing goes into this painter; without a valid one nothing is drawn.
    CMemDCEx painter(rect(), &target);
    if (!painter.valid())
        return;
    // WA_OpaquePaintEvent means Qt does not erase the background, so the whole rectangle is filled
    // before the bitmaps.
    painter.fillRect(rect(), palette().window());
    if (channelLoaded_) {
        // With an active bitmap the channel is split at the thumb's centre: the active picture
        // left of it, the normal one from there on.
        if (activeChannel_ && enabled_) {
            const int x = Pos2Pixel(position_);
            painter.drawImage(QPoint(x, 0), channel_.image(), QRect(x, 0, width_ - x, height_));
            painter.drawImage(QPoint(0, 0), activeChannelBitmap_.image(), QRect(0, 0, x, height_));
        } else {
            painter.drawImage(QPoint(0, 0), channel_.image(), QRect(0, 0, width_, height_));
        }
    }
    if (thumbLoaded_) {
        // The active thumb shows only during a drag.
        const QImage& thumb = activeThumb_ && dragging_ ? activeThumbBitmap_ : thumb_;
        painter.drawImage(QPoint(Pos2Pixel(position_) - thumbWidth_ / 2, topMargin_), thumb,
                          QRect(0, 0, thumbWidth_, thumbHeight_));
    }
    if (drawFocusRect_ && hasFocus() && enabled_) {
        // A dotted rectangle that inverts what lies beneath, as focus rectangles do.
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        painter.setPen(QPen(Qt::white, 1, Qt::DotLine));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void CBitmapSlider::mousePressEvent(QMouseEvent* event)
{
    if (!enabled_ || event->button() != Qt::LeftButton)
        return;
    setFocus(Qt::MouseFocusReason);
    dragging_ = true;
    // Example: thumb 11 centred at 99; a press at 102 keeps offset 3, a press at 120 is more than
    // 5 away and gives 0.
    const int x = event->position().toPoint().x();
    const int offset = x - Pos2Pixel(position_);
    // A press on the thumb keeps the point it grabbed; elsewhere the thumb's centre jumps there.
    grabOffset_ = std::abs(offset) > thumbWidth_ / 2 ? 0 : offset;
    // The click is posted before the thumb moves, so the parent hears it ahead of any track
    // message.
    Post(WM_BITMAPSLIDER_CLICK, 0);
    TrackTo(x);
    update();
}

void CBitmapSlider::mouseMoveEvent(QMouseEvent* event)
{
    if (!dragging_ || !enabled_)
        return;
    TrackTo(event->position().toPoint().x());
}

void CBitmapSlider::TrackTo(int pointX)
{
    // The centre stays on the track. Its last pixel is where the maximum is drawn: with an odd
    // thumb that is a pixel short of the right margin plus half a thumb, and a pointer held past
    // it would otherwise never reach the thumb and report the maximum on every move.
    const int first = leftMargin_ + thumbWidth_ / 2;
    const int last = first + std::max(TrackLength(), 0);
    const int x = std::clamp(pointX - grabOffset_, first, last);
    // A point on the pixel already drawn changes nothing and posts no track message.
    if (x == Pos2Pixel(position_))
        return;
    SetPos(Pixel2Pos(x));
    Post(WM_BITMAPSLIDER_TRACK, position_);
}

void CBitmapSlider::mouseReleaseEvent(QMouseEvent* event)
{
    if (!enabled_ || event->button() != Qt::LeftButton)
        return;
    // Release posts the final position whether or not the press moved the thumb.
    dragging_ = false;
    update();
    Post(WM_BITMAPSLIDER_CHANGED, position_);
}

void CBitmapSlider::keyPressEvent(QKeyEvent* event)
{
    if (!enabled_)
        return;
    // Held as long long so that position_ plus or minus the page size cannot overflow int before
    // clamping.
    long long position = position_;
    switch (event->key()) {
    case Qt::Key_PageUp:
        position -= pageSize_;
        break;
    case Qt::Key_PageDown:
        position += pageSize_;
        break;
    case Qt::Key_End:
        position = maximum_;
        break;
    case Qt::Key_Home:
        position = minimum_;
        break;
    case Qt::Key_Left:
    case Qt::Key_Up:
        position -= 1;
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        position += 1;
        break;
    default:
        // Keys the slider does not use go to the base handler, so they can reach the parent.
        QWidget::keyPressEvent(event);
        return;
    }
    // Clamped to int first, then SetPos clamps to the range.
    SetPos(static_cast<int>(std::clamp<long long>(position, INT_MIN, INT_MAX)));
    Post(WM_BITMAPSLIDER_CHANGED, position_);
}

void CBitmapSlider::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // The focus rectangle depends on focus, so each change repaints.
    update();
}

void CBitmapSlider::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}
