/*
 * Finds the object carrying the skin on waking, then places the shadow beside it in each late
 * update.
 */
#include "battle/view/BugShadow.h"

#include "battle/view/BugBodySkin.h"
#include "engine/Transform.h"
#include "engine/world/SpriteRenderer.h"

#include <algorithm>

void BugShadow::Awake() {
    for (engine::SceneObject* at = GetSceneObject().Parent(); at != nullptr; at = at->Parent()) {
        if (at->GetComponent<BugBodySkin>() != nullptr) {
            // The skin's parent is followed where there is one, as that is the player object.
            bug = at->Parent() != nullptr ? at->Parent() : at;
            break;
        }
    }
    sRenderer_ = GetComponent<engine::SpriteRenderer>();
    LightDirection = 0.1F;
    if (sRenderer_ != nullptr) {
        // The painted alpha becomes the ceiling for SetOpacity: with 0.5 here, a request for 0.8
        // yields 0.5.
        shadowDefaultAlpha = sRenderer_->GetColor().a;
    }
}

void BugShadow::LateUpdate() {
    engine::SceneObject* player = bug.Get();
    if (player == nullptr) {
        return;
    }
    engine::Vector3 at = player->GetTransform().Position();
    // Set in world space, so the offset stays right and down however the bug turns.
    GetTransform().SetPosition({at.x + LightDirection, at.y - LightDirection, at.z});
}

void BugShadow::SetOpacity(float opacity) {
    if (sRenderer_ == nullptr) {
        return;
    }
    engine::Color c = sRenderer_->GetColor();
    c.a = std::clamp(opacity, 0.0F, shadowDefaultAlpha);
    sRenderer_->SetColor(c);
}
