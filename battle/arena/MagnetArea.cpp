/*
 * Pulls bugs that leave the area back towards its centre. Leaving lists the collider, each physics
 * step renews the force for listed ones, and entering again unlists it and clears the force. The
 * force is named after this scene object, so each step replaces the last pull instead of adding to
 * it.
 */
#include "battle/arena/MagnetArea.h"

#include "battle/PlayerBodyCollider.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "engine/physics/Collider2D.h"

#include <algorithm>

void MagnetArea::OnTriggerExit2D(engine::Collider2D& other) {
    // A bug being destroyed leaves too; it would only be dropped again.
    if (other.GetSceneObject().IsDestroyed()) {
        return;
    }
    if (auto* body = other.GetComponent<PlayerBodyCollider>()) {
        playersOutOfArea_.emplace_back(body);
    }
}

void MagnetArea::OnTriggerEnter2D(engine::Collider2D& other) {
    auto* body = other.GetComponent<PlayerBodyCollider>();
    if (body == nullptr) {
        return;
    }
    auto listed = std::find_if(playersOutOfArea_.begin(), playersOutOfArea_.end(),
                               [body](const engine::Handle<PlayerBodyCollider>& h) { return h.Get() == body; });
    if (listed == playersOutOfArea_.end()) {
        return;
    }
    // Unlisted before the force is zeroed, so the next step does not set it again for this
    // collider.
    playersOutOfArea_.erase(listed);
    if (IPlayerEnvironmentProvider* player = body->Player()) {
        player->SetForce(GetSceneObject().Name(), engine::Vector2());
    }
}

void MagnetArea::FixedUpdate() {
    engine::Vector2 center = GetTransform().Position().XY();
    for (const auto& entry : playersOutOfArea_) {
        PlayerBodyCollider* body = entry.Get();
        if (body == nullptr) {
            // A destroyed bug: this step only drops the gone entries.
            std::erase_if(playersOutOfArea_, [](const engine::Handle<PlayerBodyCollider>& h) { return !h.IsValid(); });
            // Erasing invalidates the loop's iterators, so the loop must end here; the remaining
            // entries get their pull on the next step.
            return;
        }
        if (IPlayerEnvironmentProvider* player = body->Player()) {
            // Normalizing makes the pull equally strong at any distance: with the centre at (0, 0)
            // and the body at (3, 4), the direction is (-0.6, -0.8), then scaled by gravityScale.
            engine::Vector2 toCenter = center - body->GetTransform().Position().XY();
            player->SetForce(GetSceneObject().Name(), toCenter.Normalized() * gravityScale);
        }
    }
}
