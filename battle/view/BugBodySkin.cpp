/*
 * Turns the parts of a bug's skin and passes movement state on to its legs and crosshair. Move
 * input turns the head, and the body then eases toward the head's current rotation, so within a
 * frame the head should be set before the body. The weapon turns independently of both. Parts that
 * are null are skipped, so a skin may lack them.
 */
#include "battle/view/BugBodySkin.h"

#include "battle/view/Crosshair.h"

#include "battle/view/BugLegsAnimation.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"

#include <cmath>

namespace {

// The rotation whose up direction is `direction` (not zero).
engine::Quaternion UpRotation(engine::Vector2 direction) {
    constexpr float Rad2Deg = 57.2957795F;
    // Turning up (0, 1) by an angle a gives (-sin a, cos a), hence the negated x and the swapped
    // arguments. Direction (1, 0) gives atan2(-1, 0), which is -90 degrees, a clockwise quarter
    // turn.
    return engine::Quaternion::AngleZ(std::atan2(-direction.x, direction.y) * Rad2Deg);
}

// Compares squared length, so vectors shorter than about 0.000001 count as zero and have no usable
// direction.
bool IsZero(engine::Vector2 v) { return v.SqrMagnitude() < 1e-12F; }

} // namespace

bool BugBodySkin::IsMoving() const { return legsAnimation != nullptr && legsAnimation->IsMoving; }

void BugBodySkin::SetIsMoving(bool moving) {
    if (legsAnimation != nullptr) {
        legsAnimation->IsMoving = moving;
    }
}

void BugBodySkin::Deactivate() { GetSceneObject().GetScene().Destroy(&GetSceneObject()); }

void BugBodySkin::RefreshBodyComponents() {
    playerBodyParts.clear();
    GetSceneObject().GetComponentsInChildren<PlayerBodyPart>(playerBodyParts, true);
}

void BugBodySkin::SetMoveSpeed(float speed) {
    if (legsAnimation != nullptr) {
        legsAnimation->moveSpeed = speed;
    }
}

void BugBodySkin::SetHeadRotation(engine::Vector2 axis, float value) {
    if (head == nullptr || IsZero(axis)) {
        return;
    }
    engine::Quaternion goal = UpRotation(axis);
    if (controlsType == PlayerControlsType::KeyboardAndMouse) {
        // The fraction applies to the angle still left, so the turn slows as it nears the goal:
        // 0.02 s with value 10 covers a fifth of it.
        goal = engine::Quaternion::Slerp(head->Rotation(), goal, engine::Time::DeltaTime() * value);
    }
    head->SetRotation(goal);
}

void BugBodySkin::SetBodyRotationSpeed(float moveSpeed) {
    if (body == nullptr || head == nullptr) {
        return;
    }
    body->SetRotation(
        engine::Quaternion::Slerp(body->Rotation(), head->Rotation(), engine::Time::DeltaTime() * moveSpeed));
}

void BugBodySkin::SetWeaponRotation(engine::Vector2 axis, float value) {
    if (weapon == nullptr) {
        return;
    }
    engine::Vector2 direction = axis;
    if (controlsType == PlayerControlsType::KeyboardAndMouse) {
        // The offset from the weapon to the aimed point gives the direction: a weapon at (2, 3)
        // aiming at (5, 3) gets (3, 0).
        engine::Vector3 at = weapon->Position();
        direction = engine::Vector2{axis.x - at.x, axis.y - at.y};
    }
    if (IsZero(direction)) {
        return;
    }
    engine::Quaternion goal = UpRotation(direction.Normalized());
    // Zero or a negative value snaps straight to the goal, whichever controls are in use.
    if (value > 0.0F) {
        goal = engine::Quaternion::Slerp(weapon->Rotation(), goal, engine::Time::DeltaTime() * value);
    }
    weapon->SetRotation(goal);
}

void BugBodySkin::SetBodyRotation(engine::Quaternion rotation) {
    if (body != nullptr) {
        body->SetRotation(rotation);
    }
}

void BugBodySkin::SetWeaponRotation(engine::Quaternion rotation) {
    if (weapon != nullptr) {
        weapon->SetRotation(rotation);
    }
}

engine::Quaternion BugBodySkin::GetChestRotation() const {
    // Rebuilt from the Z angle alone, so a caller gets a purely flat rotation.
    return body != nullptr ? engine::Quaternion::AngleZ(body->ZAngle()) : engine::Quaternion::Identity();
}

engine::Quaternion BugBodySkin::GetWeaponRotation() const {
    return weapon != nullptr ? engine::Quaternion::AngleZ(weapon->ZAngle()) : engine::Quaternion::Identity();
}

engine::Vector2 BugBodySkin::GetHeadDirection() const {
    if (head == nullptr) {
        // Matches the up direction of an unrotated head.
        return {0.0F, 1.0F};
    }
    engine::Vector3 up = head->Up();
    return {up.x, up.y};
}

void BugBodySkin::InitializeCrosshair(IMountedArmory* armory, bool isMe) {
    if (crosshair != nullptr) {
        crosshair->Activate(armory, isMe);
    }
}
