#pragma once

#include "engine/Handle.h"
#include "weapons/objects/AbilityObject.h"

class ParticleSystem;

// The toxic cloud left where the ability was used: a start burst and a looping main system that
// stops after part of the effect. Drawn almost transparent for a player whose bug sees through
// smoke. Ends on each client by itself once its last smoke is gone.
class ToxicSmokeBullet final : public AbilityObject {
public:
    float SmokeTransparency = 0.1F;
    float HideTimePercent = 0.5F;
    engine::Handle<ParticleSystem> toxicStartEffect;
    float checkBulletEffectTime = 0.5F;

    void Activate(PoolObject<ArmoryObjectData>* data) override;
    bool UpdateState() override;
    void Deactivate() override;

    bool IsOut() const { return isOut; }
    bool IsFinished() const { return isFinished; }
    // The opacity of the smoke on this client.
    float SmokeOpacity() const { return smokeOpacity; }

private:
    engine::Handle<ParticleSystem> mainSystem;
    float smokeOpacity = 1.0F;
    bool isOut = false;
    bool isFinished = false;
};
