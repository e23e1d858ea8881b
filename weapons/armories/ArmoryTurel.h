#pragma once

#include "weapons/armories/Armory.h"

// The turret: with exactly two start points its shots alternate between them (every call counts,
// the aim marker's too); with any other count they start at the turret itself.
class ArmoryTurel final : public Armory {
public:
    engine::Vector2 GetBulletStartPosition(bool local) override;

private:
    std::int32_t turelNumber = 0;
};
