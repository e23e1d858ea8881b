/*
 * Ties a collider object to its player once, on waking, by climbing from the object through its
 * parents. Later queries go through the stored handle, so a collider whose player is missing or
 * gone reports itself unavailable.
 */
#include "battle/PlayerBodyCollider.h"

#include "engine/SceneObject.h"

bool PlayerBodyCollider::IsAvailable(const ObjectId& ownerId) const {
    IPlayerEnvironmentProvider* player = Player();
    return player != nullptr && !(player->Id() == ownerId) && !player->IsInvisible();
}

void PlayerBodyCollider::Awake() {
    for (engine::SceneObject* object = &GetSceneObject(); object != nullptr; object = object->Parent()) {
        for (const auto& component : object->Components()) {
            if (auto* provider = dynamic_cast<IPlayerEnvironmentProvider*>(component.get())) {
                // The nearest match wins, so the climb ends here.
                player_ = engine::Handle<IPlayerEnvironmentProvider>(provider, *component);
                return;
            }
        }
    }
}
