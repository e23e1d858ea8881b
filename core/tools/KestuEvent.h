#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <utility>

#include "engine/Math.h"

namespace engine {
class Sprite;
}

// An event that a template wires to its listeners. Listeners may add or remove listeners (of this
// event too) while it is being raised: removed ones are skipped, added ones wait for the next raise.
template <class... Args>
class KestuEvent {
public:
    using Listener = std::function<void(Args...)>;

    // Adds a listener; the id removes it again.
    int AddListener(Listener listener)
    {
        const int id = nextId++;
        listeners.push_back(Entry{id, std::move(listener)});
        return id;
    }

    void RemoveListener(int id)
    {
        for (Entry& entry : listeners) {
            if (entry.id == id) {
                entry.removed = true;
            }
        }
        Compact();
    }

    void RemoveAllListeners()
    {
        for (Entry& entry : listeners) {
            entry.removed = true;
        }
        Compact();
    }

    std::size_t ListenerCount() const
    {
        std::size_t count = 0;
        for (const Entry& entry : listeners) {
            count += entry.removed ? 0 : 1;
        }
        return count;
    }

    // Calls every listener in the order they were added.
    void Invoke(Args... args)
    {
        // Ends the raise even when a listener throws, so removed entries are still compacted.
        struct Raise {
            KestuEvent& event;
            explicit Raise(KestuEvent& e) : event(e) { ++event.raising; }
            ~Raise() {
                --event.raising;
                event.Compact();
            }
            Raise(const Raise&) = delete;
            Raise& operator=(const Raise&) = delete;
        } raise(*this);
        const std::size_t count = listeners.size();
        for (std::size_t i = 0; i < count; ++i) {
            // Entries stay in place until the outermost raise ends, so a running listener is
            // never moved or destroyed under itself.
            if (!listeners[i].removed && listeners[i].listener) {
                listeners[i].listener(args...);
            }
        }
    }

private:
    struct Entry {
        int id;
        Listener listener;
        bool removed = false;
    };

    void Compact()
    {
        if (raising == 0) {
            std::erase_if(listeners, [](const Entry& entry) { return entry.removed; });
        }
    }

    // A deque keeps elements in place when listeners are added during a raise.
    std::deque<Entry> listeners;
    int nextId = 1;
    int raising = 0;
};

using KestuEventVoid = KestuEvent<>;
using KestuEventFloat = KestuEvent<float>;
using KestuEventInt = KestuEvent<int>;
using KestuEventVector3 = KestuEvent<engine::Vector3>;
using KestuEventColor = KestuEvent<engine::Color>;
using KestuEventQuaternion = KestuEvent<engine::Quaternion>;
using KestuEventSprite = KestuEvent<const engine::Sprite*>;
