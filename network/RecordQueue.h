#pragma once

#include <cstddef>
#include <deque>

#include "core/tools/PoolManager.h"

// A FIFO queue of pooled record holders. It stores the holders untyped so that a queue can be
// declared for a record type that is only forward-declared where the queue lives.
template <class T>
class RecordQueue {
public:
    void push_back(PoolObject<T>* holder) { items.push_back(holder); }
    PoolObject<T>* front() const { return static_cast<PoolObject<T>*>(items.front()); }
    void pop_front() { items.pop_front(); }
    // Takes the oldest holder, or nullptr when the queue is empty.
    PoolObject<T>* TryPop()
    {
        if (items.empty()) {
            return nullptr;
        }
        PoolObject<T>* holder = front();
        items.pop_front();
        return holder;
    }
    bool empty() const { return items.empty(); }
    std::size_t size() const { return items.size(); }
    PoolObject<T>* operator[](std::size_t index) const { return static_cast<PoolObject<T>*>(items[index]); }
    // Files every holder back into its pool (needs the complete record type).
    void ReturnAll()
    {
        for (void* item : items) {
            static_cast<PoolObject<T>*>(item)->Return();
        }
        items.clear();
    }

private:
    std::deque<void*> items;
};
