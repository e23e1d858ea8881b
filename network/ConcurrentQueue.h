#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <utility>
#include <vector>

// A FIFO queue that any thread may fill and drain. Waiting takers sleep on a condition variable.
// The values sit in a ring that only grows, and values move in and out by swapping: a taker's
// old value stays in the freed slot and a filler gets that slot's old value back, so buffers
// such as strings go round and a steady stream through the queue does not touch the heap.
template <class T>
class ConcurrentQueue {
public:
    // Appends a value and wakes one waiting taker; returns the queue's new length.
    std::size_t Push(T value) { return PushSwap(value); }

    // Appends `value` by swapping it into the next slot: `value` gets that slot's old value.
    std::size_t PushSwap(T& value) {
        std::size_t size;
        {
            std::lock_guard lock(mutex);
            if (count == slots.size()) {
                Grow();
            }
            using std::swap;
            swap(slots[(head + count) % slots.size()], value);
            size = ++count;
        }
        ready.notify_one();
        return size;
    }

    // Takes the oldest value if there is one (`out`'s old value is left in the freed slot).
    bool TryPop(T& out) {
        std::lock_guard lock(mutex);
        if (count == 0) {
            return false;
        }
        TakeFront(out);
        return true;
    }

    // Waits until a value is there or `interrupted()` is true (checked under the queue's lock and
    // after every Notify). Returns false when interrupted with nothing taken.
    template <class Predicate>
    bool WaitPop(T& out, Predicate interrupted) {
        std::unique_lock lock(mutex);
        ready.wait(lock, [&] { return count != 0 || interrupted(); });
        if (count == 0 || interrupted()) {
            return false;
        }
        TakeFront(out);
        return true;
    }

    // Wakes every waiting taker so that it checks its predicate again.
    void Notify() {
        { std::lock_guard lock(mutex); }
        ready.notify_all();
    }

    // Drops every value; returns how many there were.
    std::size_t Clear() {
        std::lock_guard lock(mutex);
        std::size_t dropped = count;
        head = count = 0;
        return dropped;
    }

    std::size_t Size() const {
        std::lock_guard lock(mutex);
        return count;
    }

    bool Empty() const { return Size() == 0; }

private:
    void TakeFront(T& out) {
        using std::swap;
        swap(out, slots[head]);
        head = (head + 1) % slots.size();
        --count;
    }

    void Grow() {
        std::vector<T> larger(slots.empty() ? 16 : slots.size() * 2);
        for (std::size_t i = 0; i < count; ++i) {
            using std::swap;
            swap(larger[i], slots[(head + i) % slots.size()]);
        }
        slots.swap(larger);
        head = 0;
    }

    mutable std::mutex mutex;
    std::condition_variable ready;
    std::vector<T> slots;
    std::size_t head = 0;
    std::size_t count = 0;
};
