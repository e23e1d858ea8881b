#pragma once

#include "weapons/objects/FadingObject.h"

// An acid burn on its victim: AdditionalPower every RepeatTime for AdditionalTime, then a fade.
class AcidBulletBurn : public BurnObject {
protected:
    void ReadStats() override;
    void OnTargetFound() override { ShowStartEffect(); }
    // The first tick comes one interval after the start.
    void OnStart() override;
    void Tick(IPlayerEnvironmentProvider& victim) override;

private:
    float repeatTime = 0.0F;
    float additionalPower = 0.0F;
};
