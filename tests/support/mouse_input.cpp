/*
 * Builds Qt mouse events at a widget-local point and sends them to the widget at once; Press,
 * Release, Drag and Hover only choose the type and button.
 */
#include "tests/support/mouse_input.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

void SendMouse(QWidget* widget, QEvent::Type type, QPoint point, Qt::MouseButton button)
{
    const QPointF local(point);
    const QPointF global(widget->mapToGlobal(point));
    // The held set has the button on a press or on a move with a button (a drag), and none on a
    // release, where the button has just gone up, or on a hover.
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ||
                                          (type == QEvent::MouseMove && button != Qt::NoButton)
                                      ? Qt::MouseButtons(button)
                                      : Qt::MouseButtons();
    // A move names no changing button; a drag shows its button only in the held set.
    const Qt::MouseButton eventButton = type == QEvent::MouseMove ? Qt::NoButton : button;
    QMouseEvent event(type, local, local, global, eventButton, held, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

void Press(QWidget* widget, QPoint point, Qt::MouseButton button)
{
    SendMouse(widget, QEvent::MouseButtonPress, point, button);
}

void Release(QWidget* widget, QPoint point, Qt::MouseButton button)
{
    SendMouse(widget, QEvent::MouseButtonRelease, point, button);
}

void Drag(QWidget* widget, QPoint point)
{
    SendMouse(widget, QEvent::MouseMove, point, Qt::LeftButton);
}

void Hover(QWidget* widget, QPoint point)
{
    SendMouse(widget, QEvent::MouseMove, point, Qt::NoButton);
}
