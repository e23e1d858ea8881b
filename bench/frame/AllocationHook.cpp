// Counts every heap allocation of the benchmark binary.
#include "bench/frame/Allocations.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long long> gAllocations{0};
}

// The library's default new[] and nothrow new end up here, so they count too.
void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would throw below, so size 0 asks for one byte.
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

// Frees never lower this total; a span's cost is the difference of two readings.
long long AllocationCount() { return gAllocations.load(std::memory_order_relaxed); }
