#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <utility>

// A FIFO queue that any thread may fill and drain. Waiting takers sleep on a condition variable.
template <class T>
class ConcurrentQueue {
public:
    // Appends a value and wakes one waiting taker; returns the queue's new length.
    std::size_t Push(T value) {
        std::size_t size;
        {
            std::lock_guard lock(mutex);
            items.push_back(std::move(value));
            size = items.size();
        }
        ready.notify_one();
        return size;
    }

    // Takes the oldest value if there is one.
    bool TryPop(T& out) {
        std::lock_guard lock(mutex);
        if (items.empty()) {
            return false;
        }
        out = std::move(items.front());
        items.pop_front();
        return true;
    }

    // Waits until a value is there or `interrupted()` is true (checked under the queue's lock and
    // after every Notify). Returns false when interrupted with nothing taken.
    template <class Predicate>
    bool WaitPop(T& out, Predicate interrupted) {
        std::unique_lock lock(mutex);
        ready.wait(lock, [&] { return !items.empty() || interrupted(); });
        if (items.empty() || interrupted()) {
            return false;
        }
        out = std::move(items.front());
        items.pop_front();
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
        std::size_t count = items.size();
        items.clear();
        return count;
    }

    std::size_t Size() const {
        std::lock_guard lock(mutex);
        return items.size();
    }

    bool Empty() const { return Size() == 0; }

private:
    mutable std::mutex mutex;
    std::condition_variable ready;
    std::deque<T> items;
};
