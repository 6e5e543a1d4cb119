/*
 * GetTickCount reads whichever clock the slot holds. The slot starts on a file-local
 * SteadyTickClock, and SetTickClock swaps it at run time.
 */
#include "services/tick_clock.h"

#include <chrono>

#include "services/service_slot.h"

namespace {

SteadyTickClock g_steadyClock;
ServiceSlot<ITickClock> g_clock(g_steadyClock);

}  // namespace

uint32_t SteadyTickClock::TickCount()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    // Truncating to 32 bits wraps the count about every 49.7 days; unsigned subtraction keeps
    // shorter intervals correct across a wrap.
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

ITickClock* SetTickClock(ITickClock* clock)
{
    return g_clock.set(clock);
}

uint32_t GetTickCount()
{
    return g_clock.get().TickCount();
}
