/*
 * Moves a flame puff from its start to its end point by setting the transform, scaled along a
 * curve, and turns a touched player into a burn record. Start passes at once to Idle, where
 * StepIdle drives the flight and then hands over to the inherited fade. A player does not stop the
 * puff, while any other accepted target does.
 */
#include "weapons/objects/FireBullet.h"

#include "battle/PlayerBodyCollider.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "engine/physics/Collider2D.h"
#include "weapons/ArmoryManager.h"

void FireBullet::Activate(PoolObject<ArmoryObjectData>* data) {
    ArmoryObject::Activate(data);
    StartParticles();
    SetTransform(0.0F);
    SwitchState(state::Start);
}

void FireBullet::SetTransform(float progress) {
    const float scale = Size.Evaluate(progress);
    GetTransform().SetLocalScale({scale, scale, 1.0F});
    PlaceAt(engine::Vector2::Lerp(startPosition, endPosition, progress));
}

void FireBullet::Deactivate() {
    if (!isActive) {
        return;
    }
    ArmoryObject::Deactivate();
    PlaceAt(endPosition);
}

void FireBullet::StepIdle() {
    if (!IsLifeTimeEnd()) {
        SetTransform(progressTime.GetProgress());
    } else {
        // The last update can fall short of the end, so the final place and size are set before
        // the fade.
        SetTransform(1.0F);
        Predeactivate();
    }
}

void FireBullet::OnTriggerEnter2D(engine::Collider2D& other) {
    if (!isActive) {
        return;
    }
    PlayerBodyCollider* player = nullptr;
    if (!CheckTarget(other, player)) {
        return;
    }
    if (player == nullptr) {
        // Deactivate places the puff at endPosition; without this it would jump from the obstacle
        // to its planned end.
        endPosition = CurrentPosition();
        Predeactivate();
        return;
    }
    IPlayerEnvironmentProvider* victim = player->Player();
    ArmoryManager* registry = ArmoryManager::Instance();
    if (victim == nullptr || registry == nullptr ||
        registry->CheckAttachedArmoryObject(OwnerId(), victim->Id(), afterEffectArmoryId)) {
        return;
    }
    registry->RegisterArmoryObject(
        MakeBurnRecord(victim->Id(), afterEffectArmoryId, other.GetTransform().Position().XY(), -1), false);
}
