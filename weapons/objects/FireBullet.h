#pragma once

#include "weapons/effects/AnimationCurve.h"
#include "weapons/objects/ArmoryObject.h"

class ParticleSystem;

// A flame puff moved by its transform: grows along `Size`, lays one fire burn per victim and owner,
// and fades by itself on each client (it never sends an end).
class FireBullet : public ArmoryObject {
public:
    AnimationCurve Size;
    std::int32_t afterEffectArmoryId = 11;
    float checkBulletEffectTime = 0.5F;

    void Activate(PoolObject<ArmoryObjectData>* data) override;
    void Predeactivate() override;
    void Deactivate() override;
    bool UpdateState() override;
    void SwitchState(state next) override;
    void FillState() override;

protected:
    void OnTriggerEnter2D(engine::Collider2D& other) override;

private:
    void SetTransform(float progress);

    ParticleSystem* particleEffect = nullptr;
};
