#pragma once

#include "engine/Handle.h"
#include "weapons/objects/ArmoryObject.h"

class IPlayerEnvironmentProvider;
class ParticleSystem;

// An acid burn on its victim: AdditionalPower every RepeatTime for AdditionalTime, then a fade.
class AcidBulletBurn : public ArmoryObject {
public:
    float checkBulletEffectTime = 0.5F;

    void Activate(PoolObject<ArmoryObjectData>* data) override;
    void Predeactivate() override;
    bool UpdateState() override;
    void SwitchState(state next) override;
    void FillState() override;

private:
    ParticleSystem* particleEffect = nullptr;
    engine::Handle<IPlayerEnvironmentProvider> target;
    float repeatTime = 0.0F;
    float additionalPower = 0.0F;
    float progressTimeSeconds = 0.0F;
};
