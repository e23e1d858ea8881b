/*
 * Gives a scene object its side of pooling: it is placed and switched on when handed out, switched
 * off when filed, and can send itself back through the main pool.
 */
#include "core/tools/KestuPoolObject.h"

#include "core/tools/KestuPoolManager.h"
#include "engine/Log.h"
#include "engine/Transform.h"

const engine::Template* KestuPoolObject::Origin() const {
    // An origin set by the pool wins; otherwise the scene object's own is used.
    return origin != nullptr ? origin : GetSceneObject().Origin();
}

void KestuPoolObject::Activate(engine::Vector2 position, engine::Quaternion rotation) {
    engine::Transform& transform = GetTransform();
    // Placement comes before activation, so whatever reacts to activation finds the final position
    // and rotation.
    transform.SetRotation(rotation);
    transform.SetPosition(engine::Vector3{position.x, position.y, 0.0F});
    GetSceneObject().SetActive(true);
}

void KestuPoolObject::Deactivate() { GetSceneObject().SetActive(false); }

void KestuPoolObject::ReturnToPool() {
    if (KestuPoolManager* pool = KestuPoolManager::Main()) {
        pool->Return(*this);
        return;
    }
    engine::Log::Warning("No scene-object pool for '" + GetSceneObject().Name() + "'; it is only deactivated");
    Deactivate();
}
