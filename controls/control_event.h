#pragma once
// Notifications from controls to their owners: one event type per message number, carrying the
// message and its two parameters. Posted messages are queued (postEvent), sent ones are delivered
// at once (sendEvent).

#include <QEvent>
#include <cstdint>

class QObject;

inline constexpr int WM_USER = 0x0400;

// The event type that carries a message: QEvent::User + (message - WM_USER).
QEvent::Type ControlEventType(int message);

class ControlEvent : public QEvent {
public:
    ControlEvent(int message, intptr_t wparam, intptr_t lparam);

    int message() const { return message_; }
    intptr_t wparam() const { return wparam_; }
    intptr_t lparam() const { return lparam_; }
    // lParam as the pointer a message passes (a FormatItem, for example).
    template <typename T>
    T* lparamPointer() const
    {
        return reinterpret_cast<T*>(lparam_);
    }

    // The value the receiver answers a sent message with; 0 unless it sets one.
    intptr_t result() const { return result_; }
    void setResult(intptr_t result) { result_ = result; }

private:
    int message_;
    intptr_t wparam_;
    intptr_t lparam_;
    intptr_t result_ = 0;
};

// The message number of an event, or 0 when it is not a control event.
int ControlMessage(const QEvent* event);

// Queues the message for the receiver; false when there is no receiver.
bool PostControlEvent(QObject* receiver, int message, intptr_t wparam, intptr_t lparam);
// Delivers the message at once and returns the receiver's result (0 when there is no receiver).
intptr_t SendControlEvent(QObject* receiver, int message, intptr_t wparam, intptr_t lparam);
