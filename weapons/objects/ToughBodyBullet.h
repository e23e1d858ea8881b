#pragma once

#include "engine/Handle.h"
#include "weapons/objects/AbilityObject.h"

class ClipAnimator;

// The shield: the owner takes no damage for MagicTime (on its own client); the shield's exit clip
// starts so that it ends with the effect.
class ToughBodyBullet final : public AbilityObject {
public:
    void Activate(PoolObject<ArmoryObjectData>* data) override;
    bool UpdateState() override;

    bool IsOut() const { return isOut; }
    float ExitProgress() const { return exitProgress; }

private:
    void AddPlayerModifier();

    engine::Handle<ClipAnimator> animator;
    float statsModifier = 0.0F;
    float magicTime = 0.0F;
    float exitClipTime = 0.0F;
    float exitProgress = 1.0F;
    bool isOut = false;
};
