/*
 * Flies until a touch or the end of its lifetime, then detonates with the splash radius from its
 * stats. Both paths store the current position in endPosition before Detonate. A touch passes on
 * the player it found, or null for an obstacle.
 */
#include "weapons/objects/SimpleRocket.h"

#include "battle/PlayerBodyCollider.h"

void SimpleRocket::Activate(PoolObject<ArmoryObjectData>* data) {
    ArmoryObject::Activate(data);
    StartFlight();
}

void SimpleRocket::Deactivate() {
    if (!isActive) {
        return;
    }
    ArmoryObject::Deactivate();
    StopFlight();
}

bool SimpleRocket::UpdateState() {
    if (isActive && IsLifeTimeEnd()) {
        endPosition = CurrentPosition();
        Detonate(GetStat(CharacteristicType::ARMORY_DamageSplashRadius), nullptr, true);
    }
    return isActive;
}

void SimpleRocket::OnTriggerEnter2D(engine::Collider2D& other) {
    if (!isActive) {
        return;
    }
    PlayerBodyCollider* player = nullptr;
    if (!CheckTarget(other, player)) {
        return;
    }
    endPosition = CurrentPosition();
    Detonate(GetStat(CharacteristicType::ARMORY_DamageSplashRadius), player, true);
}
