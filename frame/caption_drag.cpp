/*
 * Filters the given window's own mouse events and consumes only those of a left-button drag that
 * starts in the top strip. A press there first asks the platform window for a system move. Only
 * when that fails does the filter record a grab offset and move the window itself on each move
 * event, until the left button is released.
 */
#include "frame/caption_drag.h"

#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

CaptionDrag::CaptionDrag(QWidget* window, int stripHeight) : QObject(window), window_(window), stripHeight_(stripHeight)
{
    window->installEventFilter(this);
}

bool CaptionDrag::InStrip(const QPoint& clientPoint) const
{
    // The x range is inclusive because right() is width - 1; with a strip height of 30, y from 0
    // to 29 counts.
    const QRect client = window_->rect();
    return clientPoint.x() >= client.left() && clientPoint.x() <= client.right() && clientPoint.y() >= client.top() &&
           clientPoint.y() < client.top() + stripHeight_;
}

bool CaptionDrag::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != window_)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        return Press(static_cast<QMouseEvent*>(event));
    case QEvent::MouseMove:
        return Move(static_cast<QMouseEvent*>(event));
    case QEvent::MouseButtonRelease:
        return Release(static_cast<QMouseEvent*>(event));
    default:
        return false;
    }
}

bool CaptionDrag::Press(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !InStrip(event->position().toPoint()))
        return false;
    QWindow* handle = window_->windowHandle();
    // After a system move dragging_ stays false, so Move and Release pass their events on.
    if (handle && handle->startSystemMove())
        return true;
    dragging_ = true;
    // A pointer at (500, 300) with the window at (400, 250) gives an offset of (100, 50); a move
    // to (600, 320) then places the window at (500, 270).
    grabOffset_ = event->globalPosition().toPoint() - window_->pos();
    return true;
}

bool CaptionDrag::Move(QMouseEvent* event)
{
    if (!dragging_)
        return false;
    window_->move(event->globalPosition().toPoint() - grabOffset_);
    return true;
}

bool CaptionDrag::Release(QMouseEvent* event)
{
    if (!dragging_ || event->button() != Qt::LeftButton)
        return false;
    dragging_ = false;
    return true;
}
