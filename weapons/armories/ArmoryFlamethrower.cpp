/*
 * Keeps a flame running across separate shots: each shown shot resets accumulator, and Update
 * stops the flame once that reaches the fly time. With a fly time of 0.5, a last shot at 1.2
 * seconds ends it near 1.7.
 */
#include "weapons/armories/ArmoryFlamethrower.h"

#include "engine/Time.h"

void ArmoryFlamethrower::Activate(IPlayerArmoryProvider& player, const ArmoryData& row, int cell) {
    Armory::Activate(player, row, cell);
    // Read after the base call, which sets the row; before it GetStat would give 1.
    armoryFlyTime = GetStat(CharacteristicType::ARMORY_FlyTime);
}

void ArmoryFlamethrower::Deactivate() {
    OnAnimationDeactivated.Notify();
    Armory::Deactivate();
}

void ArmoryFlamethrower::AnimateShot() {
    Armory::AnimateShot();
    accumulator = 0.0F;
    if (!isActivated) {
        isActivated = true;
        OnAnimationActivated.Notify();
    }
}

void ArmoryFlamethrower::PlayShotSound() {
    // Called before the shot starts the flame: a flame not yet running sounds at once.
    if (!isActivated || soundClock >= SoundBurstTime) {
        soundClock = 0.0F;
        Armory::PlayShotSound();
    }
}

void ArmoryFlamethrower::Update() {
    if (!isActivated) {
        return;
    }
    accumulator += engine::Time::DeltaTime();
    soundClock += engine::Time::DeltaTime();
    if (accumulator >= armoryFlyTime) {
        isActivated = false;
        OnAnimationDeactivated.Notify();
    }
}
