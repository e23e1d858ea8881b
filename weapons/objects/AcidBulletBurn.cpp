/*
 * Deals damage on a timer that each tick restarts for as long as the victim survives it.
 */
#include "weapons/objects/AcidBulletBurn.h"

void AcidBulletBurn::ReadStats() {
    repeatTime = GetStat(CharacteristicType::ARMORY_RepeatTime);
    additionalPower = GetStat(CharacteristicType::ARMORY_AdditionalPower);
    progressTimeSeconds = GetStat(CharacteristicType::ARMORY_AdditionalTime);
}

void AcidBulletBurn::OnStart() {
    animationTime.StartAnimation(repeatTime);
    SwitchState(state::Idle);
}

// A killing tick starts the Predeactivate stage instead of another interval.
void AcidBulletBurn::Tick(IPlayerEnvironmentProvider& victim) {
    if (Damage(victim, armoryObjectData, additionalPower)) {
        ThrowEndReason(ArmoryObjectStateType::Predeactivate);
    } else {
        animationTime.StartAnimation(repeatTime);
    }
}
