#pragma once

#include <cstddef>
#include <vector>

#include "core/tools/PoolManager.h"

// A FIFO queue of pooled record holders. It stores the holders untyped so that a queue can be
// declared for a record type that is only forward-declared where the queue lives. The holders sit
// in a ring that only grows, so a queue that is filled and emptied every frame stops allocating
// once it has held its largest frame.
template <class T>
class RecordQueue {
public:
    void push_back(PoolObject<T>* holder) {
        if (count == ring.size()) {
            Grow();
        }
        ring[(head + count) % ring.size()] = holder;
        ++count;
    }
    PoolObject<T>* front() const { return (*this)[0]; }
    void pop_front() {
        head = (head + 1) % ring.size();
        --count;
    }
    // Takes the oldest holder, or nullptr when the queue is empty.
    PoolObject<T>* TryPop() {
        if (count == 0) {
            return nullptr;
        }
        PoolObject<T>* holder = front();
        pop_front();
        return holder;
    }
    bool empty() const { return count == 0; }
    std::size_t size() const { return count; }
    PoolObject<T>* operator[](std::size_t index) const {
        return static_cast<PoolObject<T>*>(ring[(head + index) % ring.size()]);
    }
    // Files every holder back into its pool (needs the complete record type).
    void ReturnAll() {
        while (PoolObject<T>* holder = TryPop()) {
            holder->Return();
        }
        head = 0;
    }

private:
    void Grow() {
        std::vector<void*> larger(ring.empty() ? 16 : ring.size() * 2);
        for (std::size_t i = 0; i < count; ++i) {
            larger[i] = ring[(head + i) % ring.size()];
        }
        ring.swap(larger);
        head = 0;
    }

    std::vector<void*> ring;
    std::size_t head = 0;
    std::size_t count = 0;
};
