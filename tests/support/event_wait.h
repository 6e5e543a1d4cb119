#pragma once
// Waiting in GUI tests while the event loop serves the windows (posted work, timers).

#include <functional>

// Serves events until done() holds or limit_ms has passed; whether it held.
bool ServeEventsUntil(const std::function<bool()>& done, int limit_ms);
// Serves events for ms milliseconds.
void ServeEventsFor(int ms);
