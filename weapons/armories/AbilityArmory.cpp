/*
 * Runs an ability's cooldown on shootDelayTimer: an accepted press starts it and the end of the
 * effect starts it over, while Armory::Shoot reads refused to drop a press.
 */
#include "weapons/armories/AbilityArmory.h"

void AbilityArmory::SwitchArmoryBusyState() {
    if (!isBusy) {
        isBusy = true;
        armoryActivityProgress = 1.0F;
        return;
    }
    isBusy = false;
    shootDelayTimer.StartAnimation(GetStat(CharacteristicType::ARMORY_ReloadTime));
}

void AbilityArmory::UseArmory() {
    refused = isBusy || shootDelayTimer.GetProgress() < 1.0F;
    if (!refused) {
        shootDelayTimer.StartAnimation(GetStat(CharacteristicType::ARMORY_ReloadTime));
    }
}

float AbilityArmory::GetUseProgress() const { return isBusy ? armoryActivityProgress : shootDelayTimer.GetProgress(); }
