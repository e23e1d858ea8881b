#pragma once

#include "engine/Handle.h"
#include "weapons/objects/AbilityObject.h"

class TrailRenderer;

// The speed boost: the owner moves faster for MagicTime (on its own client) and leaves a trail
// that shortens to nothing over the last part of the effect.
class TurboBullet final : public AbilityObject {
public:
    float trailOutTimePercent = 0.3F;

    void Activate(PoolObject<ArmoryObjectData>* data) override;
    bool UpdateState() override;
    void Deactivate() override;

    bool IsOut() const { return isOut; }

private:
    void AddPlayerModifier();
    void SetTrailTime();

    engine::Handle<TrailRenderer> trailRenderer;
    float statsModifier = 0.0F;
    float magicTime = 0.0F;
    float trailTime = -1.0F; // the template's, read once
    bool isOut = false;
};
