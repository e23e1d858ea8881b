/*
 * Replaces the global operator new so that an allocation on a thread with a live counter raises
 * that thread's total; a counter reports how far the total has moved since it was made.
 */
#include "tests/perf/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace {

// Plain thread-locals: operator new must not allocate to reach them.
thread_local int tCounting = 0;
thread_local long long tAllocations = 0;

} // namespace

void* operator new(std::size_t size) {
    if (tCounting > 0) {
        ++tAllocations;
    }
    // malloc(0) may return null, which would look like exhausted memory here.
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

// The depth lets counters nest: an inner one's end leaves the outer one counting.
AllocationCounter::AllocationCounter() : start_(tAllocations) { ++tCounting; }

AllocationCounter::~AllocationCounter() { --tCounting; }

long long AllocationCounter::Count() const { return tAllocations - start_; }
