/*
 * Gives a player a speed modifier when its body collider enters the trigger and takes it away on
 * exit. Colliders without a PlayerBodyCollider, or whose body has no player, are ignored.
 */
#include "battle/arena/MovementEffector.h"

#include "battle/PlayerBodyCollider.h"
#include "core/tables/StatsModifier.h"
#include "engine/physics/Collider2D.h"

void MovementEffector::OnTriggerEnter2D(engine::Collider2D& other) {
    auto* body = other.GetComponent<PlayerBodyCollider>();
    IPlayerEnvironmentProvider* player = body != nullptr ? body->Player() : nullptr;
    if (player == nullptr) {
        return;
    }
    modifier_.modifierName = modifierType;
    modifier_.endTime = -1.0F;
    modifier_.modifiers.Set(CharacteristicType::PLAYER_MovementSpeed, Power);
    player->AddModifier(modifier_);
}

void MovementEffector::OnTriggerExit2D(engine::Collider2D& other) {
    auto* body = other.GetComponent<PlayerBodyCollider>();
    if (IPlayerEnvironmentProvider* player = body != nullptr ? body->Player() : nullptr) {
        // Removal goes by type, so modifierType has to stay the same while a player is inside.
        player->RemoveModifier(modifierType);
    }
}
