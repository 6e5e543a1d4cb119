#pragma once
// Mouse input delivered straight to a widget, so that a test controls every event a control sees.

#include <QEvent>
#include <QPoint>

class QWidget;

// A press, release or move at a client point. A move carries the button as held when it is a
// press's button (a drag), or no button.
void SendMouse(QWidget* widget, QEvent::Type type, QPoint point, Qt::MouseButton button = Qt::LeftButton);
void Press(QWidget* widget, QPoint point, Qt::MouseButton button = Qt::LeftButton);
void Release(QWidget* widget, QPoint point, Qt::MouseButton button = Qt::LeftButton);
// A move with the left button held.
void Drag(QWidget* widget, QPoint point);
// A move without a button.
void Hover(QWidget* widget, QPoint point);
