#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/SceneObject.h"

namespace engine {
class SpriteRenderer;
}

// The bug's drop shadow: follows the player, offset along the light, once everything else moved.
class BugShadow final : public engine::Component {
public:
    float LightDirection = 0.07F;
    float shadowDefaultAlpha = 1.0F;
    // The player object the skin sits on (the skin itself when it has no parent).
    engine::Handle<engine::SceneObject> bug;

    void Awake() override;
    void LateUpdate() override;
    // Alpha clamped to [0, shadowDefaultAlpha].
    void SetOpacity(float opacity);

private:
    engine::SpriteRenderer* sRenderer_ = nullptr;
};
