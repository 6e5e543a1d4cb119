/*
 * Maps each message number onto its own Qt event type and wraps the message and parameters in a
 * ControlEvent. Posting hands a heap event to Qt's queue; sending delivers a stack event at once
 * and reads back the result the receiver set.
 */
#include "controls/control_event.h"

#include <QCoreApplication>
#include <QObject>

QEvent::Type ControlEventType(int message)
{
    // Example: WM_BITMAPSLIDER_CLICK is WM_USER + 9424, so its type is QEvent::User + 9424.
    return static_cast<QEvent::Type>(QEvent::User + (message - WM_USER));
}

ControlEvent::ControlEvent(int message, intptr_t wparam, intptr_t lparam)
    : QEvent(ControlEventType(message)), message_(message), wparam_(wparam), lparam_(lparam)
{}

int ControlMessage(const QEvent* event)
{
    // The type range is checked first, so only user-range events reach the dynamic_cast.
    if (!event || event->type() < QEvent::User || event->type() > QEvent::MaxUser)
        return 0;
    const auto* control = dynamic_cast<const ControlEvent*>(event);
    return control ? control->message() : 0;
}

bool PostControlEvent(QObject* receiver, int message, intptr_t wparam, intptr_t lparam)
{
    if (!receiver)
        return false;
    // Qt's event queue takes ownership of a posted event and deletes it after delivery.
    QCoreApplication::postEvent(receiver, new ControlEvent(message, wparam, lparam));
    return true;
}

intptr_t SendControlEvent(QObject* receiver, int message, intptr_t wparam, intptr_t lparam)
{
    if (!receiver)
        return 0;
    ControlEvent event(message, wparam, lparam);
    QCoreApplication::sendEvent(receiver, &event);
    return event.result();
}
