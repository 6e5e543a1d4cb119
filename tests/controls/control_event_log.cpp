/*
 * Records the control messages posted to this owner widget as LoggedEvent entries, answering each
 * with the answer value, so tests can compare them as lists.
 */
#include "tests/controls/control_event_log.h"

#include <QCoreApplication>

#include "controls/control_event.h"

std::ostream& operator<<(std::ostream& out, const LoggedEvent& entry)
{
    return out << "{WM_USER+" << entry.message - WM_USER << ", " << entry.wparam << ", " << entry.lparam << "}";
}

void ControlEventLog::Deliver()
{
    QCoreApplication::sendPostedEvents(this);
}

std::vector<LoggedEvent> ControlEventLog::Take()
{
    // Posted messages are delivered first, so one posted just before Take is included in the
    // result.
    Deliver();
    std::vector<LoggedEvent> taken;
    taken.swap(entries);
    return taken;
}

bool ControlEventLog::event(QEvent* event)
{
    if (ControlMessage(event) == 0)
        return QWidget::event(event);
    auto* control = static_cast<ControlEvent*>(event);
    entries.push_back({control->message(), control->wparam(), control->lparam()});
    control->setResult(answer);
    return true;
}
