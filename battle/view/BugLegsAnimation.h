#pragma once

#include "engine/Component.h"

#include <vector>

namespace engine {
class Transform;
}

// Swings the legs on a cosine of the scaled time while the bug moves; still legs keep their pose.
class BugLegsAnimation final : public engine::Component {
public:
    std::vector<engine::Transform*> upSide;
    std::vector<engine::Transform*> downSide;
    float legShift = -1.0F;
    float angleScaler = 20.0F;
    float animationSpeed = 10.0F;
    float currentAnimationSpeed = 0.0F;
    float moveSpeed = 1.0F;
    bool IsMoving = false;

    void Update() override;
    // The pose at scaled time `t` seconds.
    void Pose(double t);
};
