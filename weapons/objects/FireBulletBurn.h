#pragma once

#include "engine/Handle.h"
#include "weapons/objects/ArmoryObject.h"

#include <array>

class IPlayerEnvironmentProvider;
class ParticleSystem;

// A fire burn on its victim: ticks harder while a flame puff touches it (and is renewed then),
// softer otherwise, and fades once its time runs out.
class FireBulletBurn : public ArmoryObject {
public:
    float fireBulletCheckRadius = 1.0F;
    float checkBulletEffectTime = 0.5F;

    void Activate(PoolObject<ArmoryObjectData>* data) override;
    void Predeactivate() override;
    bool UpdateState() override;
    void SwitchState(state next) override;
    void FillState() override;

private:
    void ApplyDamage();
    bool InFlames();

    std::array<engine::Collider2D*, 5> effectors{};
    ParticleSystem* particleEffect = nullptr;
    engine::Handle<IPlayerEnvironmentProvider> target;
    float repeatTime = 0.0F;
    float additionalRepeatTime = 0.0F;
    float damage = 0.0F;
    float additionalDamage = 0.0F;
    float progressTimeSeconds = 0.0F;
};
