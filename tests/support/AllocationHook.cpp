#include "tests/support/AllocationHook.h"

#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<long long> gAllocations{0};
// Plain thread-locals: operator new must not allocate to reach them.
thread_local int tCounting = 0;
thread_local long long tAllocations = 0;
thread_local bool tTracing = false;

// With ALLOC_TRACE=<file>, the stack of every counted allocation goes to the file, raw (addresses
// for addr2line), each followed by a line "----".
int TraceFile() {
    static const int fd = [] {
        const char* path = std::getenv("ALLOC_TRACE");
        return path != nullptr ? ::open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644) : -1;
    }();
    return fd;
}

void TraceAllocation() {
    const int fd = TraceFile();
    if (fd < 0 || tTracing) {
        return;
    }
    tTracing = true; // backtrace may allocate on its first call
    void* frames[40];
    const int depth = backtrace(frames, 40);
    backtrace_symbols_fd(frames, depth, fd);
    (void)!::write(fd, "----\n", 5);
    tTracing = false;
}

} // namespace

void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (tCounting > 0) {
        ++tAllocations;
        TraceAllocation();
    }
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
// The nothrow forms too (std::stable_sort's temporary buffer uses them): left to the runtime, their
// blocks would be freed here by a runtime that did not make them.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return ::operator new(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return ::operator new(size, tag); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

long long AllocationCount() { return gAllocations.load(std::memory_order_relaxed); }

AllocationCounter::AllocationCounter() : start_(tAllocations) { ++tCounting; }

AllocationCounter::~AllocationCounter() { --tCounting; }

// Counters can nest: an inner one made when the thread's count is 3 starts from 3.
long long AllocationCounter::Count() const { return tAllocations - start_; }
