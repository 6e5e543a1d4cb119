/*
 * Replaces global new and delete so that tests can read the bytes asked for and the most bytes
 * held at once since a reset. Allocate adds the request to a running total and the block's usable
 * size to the held count, and raises the peak in a compare-exchange loop. Release takes the same
 * usable size off again.
 */
#include "tests/script/allocation_count.h"

#include <atomic>
#include <cstdlib>
#include <new>

#include <malloc.h>

namespace {

std::atomic<size_t> allocated{0};
std::atomic<size_t> held{0};
std::atomic<size_t> peak{0};
std::atomic<size_t> base{0};

void* Allocate(size_t size)
{
    // A zero-byte new must still return its own pointer, so one byte is asked for.
    void* p = std::malloc(size ? size : 1);
    if (!p)
        throw std::bad_alloc();
    allocated.fetch_add(size, std::memory_order_relaxed);
    const size_t now = held.fetch_add(malloc_usable_size(p), std::memory_order_relaxed) + malloc_usable_size(p);
    size_t seen = peak.load(std::memory_order_relaxed);
    while (now > seen && !peak.compare_exchange_weak(seen, now, std::memory_order_relaxed)) {
    }
    return p;
}

void Release(void* p)
{
    if (!p)
        return;
    held.fetch_sub(malloc_usable_size(p), std::memory_order_relaxed);
    std::free(p);
}

}  // namespace

size_t AllocatedBytes()
{
    return allocated.load(std::memory_order_relaxed);
}

size_t PeakHeldBytes()
{
    // The peak is measured from the bytes held at the last reset.
    return peak.load(std::memory_order_relaxed) - base.load(std::memory_order_relaxed);
}

void ResetPeakHeldBytes()
{
    base = held.load(std::memory_order_relaxed);
    peak = base.load(std::memory_order_relaxed);
}

void* operator new(size_t size)
{
    return Allocate(size);
}
void* operator new[](size_t size)
{
    return Allocate(size);
}
void operator delete(void* p) noexcept
{
    Release(p);
}
void operator delete[](void* p) noexcept
{
    Release(p);
}
void operator delete(void* p, size_t) noexcept
{
    Release(p);
}
void operator delete[](void* p, size_t) noexcept
{
    Release(p);
}
