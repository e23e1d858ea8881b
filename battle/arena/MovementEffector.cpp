#include "battle/arena/MovementEffector.h"

#include "battle/PlayerBodyCollider.h"
#include "battle/StatsModifier.h"
#include "engine/physics/Collider2D.h"

void MovementEffector::OnTriggerEnter2D(engine::Collider2D& other) {
    auto* body = other.GetComponent<PlayerBodyCollider>();
    IPlayerEnvironmentProvider* player = body != nullptr ? body->Player() : nullptr;
    if (player == nullptr) {
        return;
    }
    StatsModifier modifier;
    modifier.modifierName = modifierType;
    modifier.endTime = -1.0F;
    modifier.modifiers.Set(CharacteristicType::PLAYER_MovementSpeed, Power);
    player->AddModifier(modifier);
}

void MovementEffector::OnTriggerExit2D(engine::Collider2D& other) {
    auto* body = other.GetComponent<PlayerBodyCollider>();
    if (IPlayerEnvironmentProvider* player = body != nullptr ? body->Player() : nullptr) {
        player->RemoveModifier(modifierType);
    }
}
