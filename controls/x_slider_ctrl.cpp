/*
 * Mouse handling for the plain skinned trackbar: the mouse sets the value and reports it to the
 * parent itself, while keys and the wheel reach the parent through OnStepMoved.
 */
#include "controls/x_slider_ctrl.h"

#include <QMouseEvent>

#include "controls/control_messages.h"

void CXSliderCtrl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    SetPressed(true);
    const int position = ClampedPointToPos(event->position().toPoint());
    setValue(position);
    Notify(WM_XSLIDER_POSCHANGED, position);
    update();
}

void CXSliderCtrl::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (!isPressed()) {
        TrackHover(point);
        return;
    }
    const int position = ClampedPointToPos(point);
    // A drag that stays within one value sends no repeated notification.
    if (position == value())
        return;
    setValue(position);
    update();
    Notify(WM_XSLIDER_POSCHANGED, position);
}

void CXSliderCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    // Only the left button ends the drag it began.
    if (event->button() == Qt::LeftButton)
        SetPressed(false);
}

void CXSliderCtrl::OnStepMoved(int value)
{
    Notify(WM_XSLIDER_POSCHANGED, value);
}
