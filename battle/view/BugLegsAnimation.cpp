/*
 * Swings two rows of legs on phase-shifted cosines of absolute time, so a pose depends on the time
 * and settings rather than on the previous frame.
 */
#include "battle/view/BugLegsAnimation.h"

#include "engine/Math.h"
#include "engine/Time.h"
#include "engine/Transform.h"

#include <cmath>

void BugLegsAnimation::Update() {
    if (IsMoving) {
        Pose(engine::Time::TimeSinceStart());
    }
}

void BugLegsAnimation::Pose(double t) {
    currentAnimationSpeed = animationSpeed * moveSpeed;
    for (std::size_t i = 0; i < upSide.size(); ++i) {
        double angle = std::cos(t * currentAnimationSpeed + legShift * static_cast<double>(i)) * angleScaler;
        upSide[i]->SetLocalRotation(engine::Quaternion::AngleZ(static_cast<float>(angle)));
    }
    for (std::size_t i = 0; i < downSide.size(); ++i) {
        // With the defaults at t = 0, leg 0 stands at 20 degrees above but at -cos(5) x 20, about
        // -5.7, here.
        double angle = -std::cos((t + 0.5) * currentAnimationSpeed + legShift * static_cast<double>(i)) * angleScaler;
        downSide[i]->SetLocalRotation(engine::Quaternion::AngleZ(static_cast<float>(angle)));
    }
}
