/*
 * Counts heap allocations by replacing the global operator new, with one atomic total for the
 * process and one count per thread that moves only while a counter lives on that thread.
 */
#include "tests/support/AllocationHook.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<long long> gAllocations{0};
// Plain thread-locals: operator new must not allocate to reach them.
thread_local int tCounting = 0;
thread_local long long tAllocations = 0;

} // namespace

void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (tCounting > 0) {
        ++tAllocations;
    }
    // malloc(0) may return null, which would look like running out of memory, so a zero size asks
    // for one byte.
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

long long AllocationCount() { return gAllocations.load(std::memory_order_relaxed); }

AllocationCounter::AllocationCounter() : start_(tAllocations) { ++tCounting; }

AllocationCounter::~AllocationCounter() { --tCounting; }

// Counters can nest: an inner one made when the thread's count is 3 starts from 3.
long long AllocationCounter::Count() const { return tAllocations - start_; }
