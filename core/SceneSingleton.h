#pragma once

#include "core/Exceptions.h"
#include "engine/Handle.h"

#include <utility>

// The one instance of a scene component (the game root, the menus, the battle manager), made by
// its static Activate or Create. The instance is a handle: it reads as none once the component is
// destroyed. A second activation throws with the component's own text.
template <class T>
class SceneSingleton {
public:
    static T* Instance() { return instance_.Get(); }
    // Forgets the instance (the component itself stays in the scene).
    static void Deactivate() { instance_.Reset(); }

protected:
    // Refuses when an instance is alive; else stores what `make` returns (a T&), before anything
    // else of the activation runs.
    template <class F>
    static T& Install(const char* alreadyText, F&& make) {
        if (instance_) {
            throw InvalidOperationException(alreadyText);
        }
        T& made = std::forward<F>(make)();
        instance_ = &made;
        return made;
    }

private:
    static inline engine::Handle<T> instance_;
};
