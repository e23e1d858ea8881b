#pragma once

// The replaced global allocator of the benchmark and allocation-test binaries that link the
// `allocation_hook` library: it counts every heap allocation.

// Heap allocations made by the whole process so far.
long long AllocationCount();

// Counts the heap allocations the calling thread makes while a counter is alive. Other threads
// (task pool, sockets) are not counted.
class AllocationCounter {
public:
    AllocationCounter();
    ~AllocationCounter();
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    // Allocations of this thread since the counter was made.
    long long Count() const;

private:
    long long start_;
};
