#pragma once

#include <algorithm>
#include <exception>
#include <functional>
#include <utility>
#include <vector>

// Parameterless listeners keyed by their owner (usually the subscribing object's `this`), so that
// a listener can be subscribed once and removed again.
class ListenerList {
public:
    using Listener = std::function<void()>;

    // Adds the listener, replacing one of the same owner; returns false when it replaced one.
    bool Add(const void* owner, Listener listener) {
        const bool removed = Remove(owner);
        listeners_.emplace_back(owner, std::move(listener));
        return !removed;
    }

    // Adds the listener, then calls it once (the observers' Subscribe).
    void AddAndCall(const void* owner, const Listener& listener) {
        Add(owner, listener);
        if (listener) {
            listener();
        }
    }

    bool Remove(const void* owner) {
        return std::erase_if(listeners_, [owner](const auto& entry) { return entry.first == owner; }) > 0;
    }

    bool Contains(const void* owner) const {
        return std::any_of(listeners_.begin(), listeners_.end(), [owner](const auto& entry) { return entry.first == owner; });
    }

    std::size_t size() const { return listeners_.size(); }
    void Clear() { listeners_.clear(); }

    // Calls every listener of a snapshot of the list (listeners may subscribe or unsubscribe).
    // A throwing listener does not stop the others; the first exception is rethrown at the end.
    void Notify() const {
        const auto snapshot = listeners_;
        std::exception_ptr first;
        for (const auto& entry : snapshot) {
            try {
                entry.second();
            } catch (...) {
                if (!first) {
                    first = std::current_exception();
                }
            }
        }
        if (first) {
            std::rethrow_exception(first);
        }
    }

private:
    std::vector<std::pair<const void*, Listener>> listeners_;
};
