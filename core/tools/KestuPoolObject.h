#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/SceneObject.h"

namespace engine {
class Template;
}

// A poolable scene object: the component on the root of every template the pool serves.
class KestuPoolObject : public engine::Component {
public:
    // The template this instance was made from: set by the pool, else the one the engine built
    // it from.
    const engine::Template* Origin() const;
    void SetOrigin(const engine::Template* source) { origin = source; }

    // Sets the rotation, the position to (x, y, 0) and activates the object.
    void Activate(engine::Vector2 position, engine::Quaternion rotation);
    void Deactivate();
    // Returns this instance to the game's pool.
    void ReturnToPool();

    // The component of type T on the same object.
    template <class T>
    T* GetObjectType() const {
        return GetSceneObject().GetComponent<T>();
    }

private:
    const engine::Template* origin = nullptr;
};
