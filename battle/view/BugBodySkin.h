#pragma once

#include "battle/view/PlayerBodyPart.h"
#include "core/PlayerControlsType.h"
#include "core/tables/BodyType.h"
#include "engine/Component.h"
#include "engine/Math.h"

#include <vector>

namespace engine {
class SceneObject;
class Transform;
} // namespace engine

class BugLegsAnimation;
class Crosshair;
class IMountedArmory;
class BugShadow;

// The visual part of a body type at the root of its skin template: the turning parts, the legs,
// the shadow and the tagged body parts.
class BugBodySkin final : public engine::Component {
public:
    BodyType type = BodyType::Training;
    engine::Transform* head = nullptr;
    engine::Transform* body = nullptr;
    engine::Transform* weapon = nullptr;
    engine::Transform* ability = nullptr;
    engine::Transform* cameraTidePoint = nullptr;
    Crosshair* crosshair = nullptr;
    BugLegsAnimation* legsAnimation = nullptr;
    BugShadow* shadow = nullptr;
    PlayerControlsType controlsType = PlayerControlsType::VirtualJoystick;
    std::vector<PlayerBodyPart*> playerBodyParts;

    bool IsMoving() const;
    void SetIsMoving(bool moving);

    void Activate() { RefreshBodyComponents(); }
    void Deactivate();
    void RefreshBodyComponents();
    void SetControlsType(PlayerControlsType controls) { controlsType = controls; }
    void SetMoveSpeed(float speed);

    // The head turns toward the move axis: gradually (frame time x value) with keyboard and
    // mouse, at once otherwise. A zero axis keeps the current rotation.
    void SetHeadRotation(engine::Vector2 axis, float value);
    // The body follows the head by frame time x moveSpeed.
    void SetBodyRotationSpeed(float moveSpeed);
    // With keyboard and mouse the axis is a world point to aim at, otherwise a direction; value > 0
    // turns gradually (frame time x value). A zero direction keeps the current rotation.
    void SetWeaponRotation(engine::Vector2 axis, float value);
    // Rotations of remote players' state records.
    void SetBodyRotation(engine::Quaternion rotation);
    void SetWeaponRotation(engine::Quaternion rotation);
    engine::Quaternion GetChestRotation() const;
    engine::Quaternion GetWeaponRotation() const;
    engine::Vector2 GetHeadDirection() const;
    // The crosshair for the weapon of cell 0 (none without one), shown only for the device owner.
    void InitializeCrosshair(IMountedArmory* armory, bool isMe);
};
