#pragma once

#include "weapons/armories/Armory.h"

// The rocket salvo: each rocket aims at a point scattered around the aim (uniform in radius, so
// hits crowd toward the centre) and flies one of the template's curled paths.
class ArmoryRocketgrad final : public Armory {
public:
    static constexpr float circleRoundAngle = 6.28F;

    std::int32_t EmittersCount = 0;

    void Activate(IPlayerArmoryProvider& player, const ArmoryData& row, int cellId) override;
    void AnimateShot() override;
    engine::Vector2 GetDirection() override;
    PoolObject<ArmoryObjectData>* GetArmoryObjectData() override;

    // The animator integer "Shift" (0 to 2) of the last shot shown: which tube column fires; 0 without an animator.
    int Shift() const;

private:
    // The hash of the animator integer "Shift".
    static std::uint32_t ShiftHash();
};
