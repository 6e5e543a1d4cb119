#pragma once
// A millisecond tick count for windows that measure elapsed time. The program counts from a
// monotonic clock; tests install a clock they move by hand.

#include <cstdint>

class ITickClock {
public:
    virtual ~ITickClock() = default;
    // Milliseconds from an arbitrary start, wrapping at 32 bits: only differences count.
    virtual uint32_t TickCount() = 0;
};

// std::chrono::steady_clock.
class SteadyTickClock : public ITickClock {
public:
    uint32_t TickCount() override;
};

// Installs a clock (null restores SteadyTickClock) and returns the one it replaces.
ITickClock* SetTickClock(ITickClock* clock);

uint32_t GetTickCount();
