/*
 * Runs the inherited ability use first, then unbinds the player's controls if the provider handle
 * still resolves.
 */
#include "weapons/armories/ArmorySuicide.h"

#include "battle/IPlayerArmoryProvider.h"

void ArmorySuicide::UseArmory() {
    AbilityArmory::UseArmory();
    if (IPlayerArmoryProvider* player = playerArmoryProvider.Get()) {
        player->UnbindControls();
    }
}
