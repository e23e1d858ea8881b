#pragma once

// Counts the heap allocations the calling thread makes while a counter is alive (the test
// binary replaces the global operator new). Other threads (task pool, sockets) are not counted.
class AllocationCounter {
public:
    AllocationCounter();
    ~AllocationCounter();
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    // Allocations since the counter was made.
    long long Count() const;

private:
    long long start_;
};
