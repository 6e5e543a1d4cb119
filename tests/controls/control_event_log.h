#pragma once
// A window that records the control events it receives, to stand as a control's owner in tests.
// Sent events arrive at once; posted ones after Deliver().

#include <QWidget>
#include <cstdint>
#include <ostream>
#include <vector>

struct LoggedEvent {
    int message;
    intptr_t wparam;
    intptr_t lparam;
    bool operator==(const LoggedEvent&) const = default;
};
std::ostream& operator<<(std::ostream& out, const LoggedEvent& entry);

class ControlEventLog : public QWidget {
public:
    std::vector<LoggedEvent> entries;
    // The result every sent event is answered with.
    intptr_t answer = 0;

    // Delivers the events posted to this window so far.
    void Deliver();
    // Delivers posted events, then hands over everything recorded and starts afresh.
    std::vector<LoggedEvent> Take();

protected:
    bool event(QEvent* event) override;
};
