#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/tools/PoolManager.h"

// A FIFO queue of pooled record holders. It stores the holders untyped so that a queue can be
// declared for a record type that is only forward-declared where the queue lives. The holders sit
// in a ring that only grows, so a queue that is filled and emptied every frame stops allocating
// once it has held its largest frame. Each holder carries the room user that sent it (-1: none),
// so that a queue can bound what one sender keeps waiting.
template <class T>
class RecordQueue {
public:
    void push_back(PoolObject<T>* holder, std::int32_t sender = -1) {
        if (count == ring.size()) {
            Grow();
        }
        ring[(head + count) % ring.size()] = {holder, sender};
        ++count;
        ++SenderCount(sender);
    }
    PoolObject<T>* front() const { return (*this)[0]; }
    void pop_front() {
        --SenderCount(ring[head].sender);
        head = (head + 1) % ring.size();
        --count;
    }
    // Holders of this sender that wait in the queue.
    std::size_t CountFrom(std::int32_t sender) const {
        for (const auto& [who, queued] : senders) {
            if (who == sender) {
                return queued;
            }
        }
        return 0;
    }
    // The first waiting holder for which `match(record)` holds, or nullptr.
    template <class Match>
    PoolObject<T>* FindIf(Match match) const {
        for (std::size_t i = 0; i < count; ++i) {
            PoolObject<T>* holder = (*this)[i];
            if (match(holder->Original)) {
                return holder;
            }
        }
        return nullptr;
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
        return static_cast<PoolObject<T>*>(ring[(head + index) % ring.size()].holder);
    }
    // Files every holder back into its pool (needs the complete record type).
    void ReturnAll() {
        while (PoolObject<T>* holder = TryPop()) {
            holder->Return();
        }
        head = 0;
        senders.clear();
    }

private:
    struct Slot {
        void* holder = nullptr;
        std::int32_t sender = -1;
    };

    std::size_t& SenderCount(std::int32_t sender) {
        for (auto& [who, queued] : senders) {
            if (who == sender) {
                return queued;
            }
        }
        return senders.emplace_back(sender, 0).second;
    }

    void Grow() {
        std::vector<Slot> larger(ring.empty() ? 16 : ring.size() * 2);
        for (std::size_t i = 0; i < count; ++i) {
            larger[i] = ring[(head + i) % ring.size()];
        }
        ring.swap(larger);
        head = 0;
    }

    std::vector<Slot> ring;
    // Waiting holders per sender; a room has a handful of senders, so a short list.
    std::vector<std::pair<std::int32_t, std::size_t>> senders;
    std::size_t head = 0;
    std::size_t count = 0;
};
