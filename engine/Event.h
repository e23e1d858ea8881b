#pragma once

#include "engine/Guard.h"

#include <cstddef>
#include <deque>
#include <functional>
#include <utility>

namespace engine {

// A main-thread event: listeners run in the order they were added, each one guarded, so a
// throwing listener is logged with its text and the others still run. Listeners may add or
// remove listeners (of this event too) while it is raised: a removed one is skipped from then on,
// an added one waits for the next raise.
template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;

    // Adds a listener; the id removes it again.
    int AddListener(Listener listener) {
        const int id = nextId_++;
        listeners_.push_back(Entry{id, std::move(listener)});
        return id;
    }

    // Removes the listener of the id; returns false when there was none.
    bool RemoveListener(int id) {
        bool removed = false;
        for (Entry& entry : listeners_) {
            if (entry.id == id && !entry.removed) {
                entry.removed = true;
                removed = true;
            }
        }
        Compact();
        return removed;
    }

    void RemoveAllListeners() {
        for (Entry& entry : listeners_) {
            entry.removed = true;
        }
        Compact();
    }

    bool Contains(int id) const {
        for (const Entry& entry : listeners_) {
            if (entry.id == id && !entry.removed) {
                return true;
            }
        }
        return false;
    }

    std::size_t ListenerCount() const {
        std::size_t count = 0;
        for (const Entry& entry : listeners_) {
            count += entry.removed ? 0 : 1;
        }
        return count;
    }

    void Invoke(Args... args) const {
        // Ends the raise even if the loop is left early, so removed entries are still compacted.
        struct Raise {
            const Event& event;
            explicit Raise(const Event& e) : event(e) { ++event.raising_; }
            ~Raise() {
                --event.raising_;
                event.Compact();
            }
            Raise(const Raise&) = delete;
            Raise& operator=(const Raise&) = delete;
        } raise(*this);
        const std::size_t count = listeners_.size();
        for (std::size_t i = 0; i < count; ++i) {
            // Entries stay in place until the outermost raise ends, so a running listener is
            // never moved or destroyed under itself.
            const Entry& entry = listeners_[i];
            if (!entry.removed && entry.listener) {
                Guard("Event listener", [&] { entry.listener(args...); });
            }
        }
    }

private:
    struct Entry {
        int id;
        Listener listener;
        bool removed = false;
    };

    void Compact() const {
        if (raising_ == 0) {
            std::erase_if(listeners_, [](const Entry& entry) { return entry.removed; });
        }
    }

    // A deque keeps elements in place when listeners are added during a raise; mutable because a
    // raise (const for the raiser) still drops the entries removed during it.
    mutable std::deque<Entry> listeners_;
    int nextId_ = 1;
    mutable int raising_ = 0;
};

} // namespace engine
