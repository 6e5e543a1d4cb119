/*
 * Serves Qt events in slices of up to 10 ms, checking the condition after each slice, until it
 * holds or the deadline passes.
 */
#include "tests/support/event_wait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

bool ServeEventsUntil(const std::function<bool()>& done, int limit_ms)
{
    const QDeadlineTimer deadline(limit_ms);
    for (;;) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // The condition is checked before the deadline, so with limit_ms 0 events are still served
        // once and the condition is checked once.
        if (done())
            return true;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(5);
    }
}

void ServeEventsFor(int ms)
{
    ServeEventsUntil([] { return false; }, ms);
}
