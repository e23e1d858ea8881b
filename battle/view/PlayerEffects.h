#pragma once

#include "engine/Math.h"

// The short sprite effects of a bug's life, taken from the scene-object pool: they fade and go
// back to the pool by themselves.
class PlayerEffects {
public:
    enum class Kind { Corpse, TypeUpgrade, Respawn };

    // Shows the effect at the point (depth 0) with the rotation; nothing before the art is registered.
    static void Show(Kind kind, engine::Vector2 position, engine::Quaternion rotation);
};
