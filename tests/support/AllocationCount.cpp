/*
 * Replaces the program's global operator new and delete with malloc and free, adding to one shared
 * total whenever the allocating thread has its own flag on.
 */
#include "tests/support/AllocationCount.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
thread_local bool counting = false;
std::atomic<long> allocations{0};
} // namespace

namespace vhtest {

void countAllocations(bool on)
{
    counting = on;
}

long countedAllocations()
{
    return allocations.load();
}

void resetAllocationCount()
{
    allocations = 0;
}

} // namespace vhtest

void* operator new(std::size_t size)
{
    if (counting) {
        allocations.fetch_add(1, std::memory_order_relaxed);
    }
    // malloc(0) may return null, which would look like exhausted memory here.
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
void* operator new[](std::size_t size)
{
    // Counted once, by the scalar form.
    return operator new(size);
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}
