#pragma once

#include "engine/Handle.h"
#include "weapons/objects/ArmoryObject.h"

class IPlayerEnvironmentProvider;
class ParticleSystem;

// The phases of a flame puff and of the burns: Start passes to Idle at once; End stops the
// particles and checks every `checkBulletEffectTime` until the last one is gone, then the object
// ends (`OnFadedOut`).
class FadingObject : public ArmoryObject {
public:
    float checkBulletEffectTime = 0.5F;

    void Predeactivate() override;
    bool UpdateState() override;
    void SwitchState(state next) override;
    void FillState() override;

protected:
    // The visible child's particles, cleared and started.
    void StartParticles();
    virtual void OnStart() { SwitchState(state::Idle); }
    virtual void StepIdle() = 0;
    virtual void OnFadedOut() = 0;

    ParticleSystem* particleEffect = nullptr;
};

// A burn on its victim (the record's target): ticks while its time runs, follows the victim, ends
// when the victim is gone or dead, fades when its time is over or a tick killed.
class BurnObject : public FadingObject {
public:
    void Activate(PoolObject<ArmoryObjectData>* data) override;

protected:
    // The kind's stats, read before the victim is looked up.
    virtual void ReadStats() = 0;
    virtual void OnTargetFound() {}
    // One tick on the victim, when `animationTime` is over.
    virtual void Tick(IPlayerEnvironmentProvider& victim) = 0;
    void StepIdle() override;
    void OnFadedOut() override;

    engine::Handle<IPlayerEnvironmentProvider> target;
    float progressTimeSeconds = 0.0F;
};
