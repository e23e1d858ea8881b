#pragma once

#include "weapons/armories/Armory.h"

// The flamethrower: its flame animation runs from a registered shot until FlyTime after the last one.
class ArmoryFlamethrower final : public Armory {
public:
    // Set on the template: they start and stop the flame at the nozzle.
    ListenerList OnAnimationActivated;
    ListenerList OnAnimationDeactivated;

    void Activate(IPlayerArmoryProvider& player, const ArmoryData& row, int cellId) override;
    void Deactivate() override;
    void AnimateShot() override;

    bool IsAnimationActivated() const { return isActivated; }

    // The flame's sound is a burst of this length, sounded again while the flame runs on.
    static constexpr float SoundBurstTime = 0.8F;

protected:
    void Update() override;
    void PlayShotSound() override;

private:
    float armoryFlyTime = 0.0F;
    float accumulator = 0.0F;
    float soundClock = 0.0F;
    bool isActivated = false;
};
