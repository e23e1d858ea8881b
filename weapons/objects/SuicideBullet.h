#pragma once

#include "engine/Handle.h"
#include "weapons/effects/AnimationCurve.h"
#include "weapons/objects/AbilityObject.h"

namespace engine {
class SpriteRenderer;
}

// The self-destruct: a countdown on the owner, then a blast at its position that splashes the
// players around and kills the owner. Every client runs its own countdown; nothing is sent.
class SuicideBullet final : public AbilityObject {
public:
    AnimationCurve Curve;
    engine::Handle<engine::SpriteRenderer> IndicatorImage;
    float MinOpacity = 0.0F;
    float MaxOpacity = 0.5F;
    float burstSizeCoef = 1.0F / 3.0F;
    // Damage that the blast deals its own owner.
    static constexpr float OwnerDamage = 999.0F;

    void Activate(PoolObject<ArmoryObjectData>* data) override;
    bool UpdateState() override;
    void SwitchState(state next) override;
    void Predeactivate() override;
    void ShowEndEffect() override;

    bool Exploded() const { return exploded; }

private:
    void Explode();

    bool exploded = false;
};
