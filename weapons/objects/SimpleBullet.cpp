/*
 * Flies a shot that can end in three ways: its lifetime runs out in UpdateState, it touches a
 * target that is not a player, or it hits a player. Of these, the player hit alone goes through
 * ThrowEndReason and may deal damage. Activate and Deactivate pair the base calls with StartFlight
 * and StopFlight.
 */
#include "weapons/objects/SimpleBullet.h"

#include "battle/PlayerBodyCollider.h"
#include "core/tools/PoolManager.h"
#include "network/records/ArmoryObjectData.h"

void SimpleBullet::Activate(PoolObject<ArmoryObjectData>* data) {
    ArmoryObject::Activate(data);
    StartFlight();
}

void SimpleBullet::Deactivate() {
    // A repeated call does nothing, so one activation is not ended twice.
    if (!isActive) {
        return;
    }
    ArmoryObject::Deactivate();
    StopFlight();
}

bool SimpleBullet::UpdateState() {
    if (isActive) {
        FillState();
    }
    return isActive;
}

void SimpleBullet::FillState() {
    if (IsLifeTimeEnd()) {
        Deactivate();
    }
}

void SimpleBullet::OnTriggerEnter2D(engine::Collider2D& other) {
    if (!isActive) {
        return;
    }
    PlayerBodyCollider* player = nullptr;
    if (!CheckTarget(other, player)) {
        return;
    }
    if (player == nullptr) {
        endPosition = CurrentPosition();
        Deactivate();
        return;
    }
    // The end gives the record back: the hit reads the shot's values kept before it.
    IPlayerEnvironmentProvider* victim = player->Player();
    PoolObject<ArmoryObjectData>* hit = MakeHitRecord();
    ThrowEndReason(ArmoryObjectStateType::Interaction);
    if (victim != nullptr) {
        Damage(*victim, hit, hit->Original.GetStat(CharacteristicType::ARMORY_Power));
    }
    // Runs with or without a victim, so the hit record goes back to its pool on both paths.
    hit->Return();
}
