#pragma once

#include "weapons/armories/Armory.h"

// Base of the five abilities. "An effect runs" (isBusy, set and cleared by the ability object) is
// kept apart from "the last press was refused": a press during the effect or the cooldown is
// dropped without touching either, so the shown progress and the bots' readiness stay right.
class AbilityArmory : public Armory {
public:
    // Marks the effect running, or ends it and starts the cooldown; the ability object calls it
    // once to mark and once to release.
    void SwitchArmoryBusyState() override;
    void UseArmory() override;
    // The effect's remaining fraction while it runs, the cooldown's progress otherwise.
    float GetUseProgress() const override;

    bool IsEffectRunning() const { return isBusy; }
};
