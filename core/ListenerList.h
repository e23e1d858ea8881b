#pragma once

#include "engine/Event.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

// Parameterless listeners keyed by their owner (usually the subscribing object's `this`), so that
// a listener can be subscribed once and removed again. The raise is the engine event's: each
// listener guarded, changes during a raise allowed.
class ListenerList {
public:
    using Listener = std::function<void()>;

    // Adds the listener, replacing one of the same owner; returns false when it replaced one.
    bool Add(const void* owner, Listener listener) {
        const bool removed = Remove(owner);
        owners_.emplace_back(owner, event_.AddListener(std::move(listener)));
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
        auto found = Find(owner);
        if (found == owners_.end()) {
            return false;
        }
        event_.RemoveListener(found->second);
        owners_.erase(found);
        return true;
    }

    bool Contains(const void* owner) const {
        return std::any_of(owners_.begin(), owners_.end(), [owner](const auto& entry) { return entry.first == owner; });
    }

    std::size_t size() const { return owners_.size(); }
    void Clear() {
        owners_.clear();
        event_.RemoveAllListeners();
    }

    // Calls every listener; a throwing one is logged and the others still run.
    void Notify() const { event_.Invoke(); }

private:
    std::vector<std::pair<const void*, int>>::iterator Find(const void* owner) {
        return std::find_if(owners_.begin(), owners_.end(),
                            [owner](const auto& entry) { return entry.first == owner; });
    }

    engine::Event<> event_;
    std::vector<std::pair<const void*, int>> owners_;
};
