/*
 * Flies a bullet until its time runs out or it touches something, then ends it. An obstacle ends
 * it on the spot, while a player hit runs damage, burn and slow before the end is announced.
 */
#include "weapons/objects/AcidBullet.h"

#include "battle/IPlayerEnvironmentProvider.h"
#include "battle/PlayerBodyCollider.h"
#include "core/tables/StatsModifier.h"
#include "core/tools/PoolManager.h"
#include "engine/Transform.h"
#include "engine/physics/Collider2D.h"
#include "network/records/ArmoryObjectData.h"
#include "weapons/ArmoryManager.h"

void AcidBullet::Activate(PoolObject<ArmoryObjectData>* data) {
    ArmoryObject::Activate(data);
    StartFlight();
}

// The base's own check only leaves the base method, so without this one a second call would show
// the end effect again.
void AcidBullet::Deactivate() {
    if (!isActive) {
        return;
    }
    ArmoryObject::Deactivate();
    StopFlight();
}

// The thrown end comes back through Deactivate, so an expired bullet already returns false in this
// same pass.
bool AcidBullet::UpdateState() {
    if (isActive && IsLifeTimeEnd()) {
        ThrowEndReason(ArmoryObjectStateType::Deactivate);
    }
    return isActive;
}

void AcidBullet::OnTriggerEnter2D(engine::Collider2D& other) {
    if (!isActive) {
        return;
    }
    PlayerBodyCollider* player = nullptr;
    if (!CheckTarget(other, player)) {
        return;
    }
    if (player == nullptr) {
        // Set before Deactivate, because StopFlight moves the bullet to this point.
        endPosition = CurrentPosition();
        Deactivate();
        return;
    }
    IPlayerEnvironmentProvider* victim = player->Player();
    ArmoryManager* registry = ArmoryManager::Instance();
    if (victim == nullptr) {
        return;
    }
    const ObjectId victimId = victim->Id();
    if (registry != nullptr) {
        // Must come before the new burn is registered, or that burn could be ended along with the
        // older ones.
        registry->DeactivateAttachedArmoryObjects(victimId, afterEffectArmoryId);
    }
    if (Damage(*victim, armoryObjectData, GetStat(CharacteristicType::ARMORY_Power))) {
        return;
    }
    if (registry != nullptr) {
        registry->RegisterArmoryObject(MakeBurnRecord(victimId, afterEffectArmoryId,
                                                      other.GetTransform().Position().XY(),
                                                      armoryObjectData->Original.AdvancedObjectSettings()),
                                       false);
    }
    StatsModifier slow;
    slow.modifierName = StatsModifierType::ARMORY_IncreaseMovementSpeed;
    slow.endTime = GetStat(CharacteristicType::ARMORY_MagicTime);
    slow.modifiers.Set(CharacteristicType::PLAYER_MovementSpeed, GetStat(CharacteristicType::ARMORY_MagicPower));
    victim->AddModifier(slow);
    // Stays last: it ends the bullet and gives up the shot record that the damage and burn above
    // still read.
    ThrowEndReason(ArmoryObjectStateType::Interaction);
}
