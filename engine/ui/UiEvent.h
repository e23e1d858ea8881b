#pragma once

#include "engine/Scene.h"

#include <functional>
#include <utility>
#include <vector>

namespace engine {

// A list of listeners raised by a widget (a button's click, a toggle's new value, ...).
// Listeners run in the order they were added; each one runs guarded, so a throwing listener is
// logged and the others still run. A listener added or removed while the event runs takes
// effect from the next Invoke.
template <class... Args>
class UiEvent {
public:
    using Listener = std::function<void(Args...)>;

    // Adds a listener; returns an id for RemoveListener.
    int AddListener(Listener listener) {
        int id = nextId_++;
        listeners_.emplace_back(id, std::move(listener));
        return id;
    }
    void RemoveListener(int id) {
        std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
    }
    void RemoveAllListeners() { listeners_.clear(); }
    std::size_t ListenerCount() const { return listeners_.size(); }

    void Invoke(Args... args) const {
        auto snapshot = listeners_;
        for (auto& entry : snapshot) {
            Scene::Guard("UI event listener", [&] { entry.second(args...); });
        }
    }

private:
    std::vector<std::pair<int, Listener>> listeners_;
    int nextId_ = 1;
};

} // namespace engine
