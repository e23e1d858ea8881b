#pragma once

#include <deque>
#include <mutex>
#include <optional>

// The state changes a link reports, kept in the order they happened until the main thread takes
// them. A state read once per frame would miss a change that is undone before the next frame (a
// retry that fails at once goes Connecting → Error between two reads).
template <class State>
class StateChanges {
public:
    // Any thread.
    void Push(State state) {
        std::lock_guard lock(mutex);
        items.push_back(state);
    }
    // The oldest change not yet taken, if any.
    std::optional<State> Take() {
        std::lock_guard lock(mutex);
        if (items.empty()) {
            return std::nullopt;
        }
        State state = items.front();
        items.pop_front();
        return state;
    }
    // Forgets what is waiting, then records `state` as the one change to come.
    void Restart(State state) {
        std::lock_guard lock(mutex);
        items.clear();
        items.push_back(state);
    }

private:
    std::mutex mutex;
    std::deque<State> items;
};
