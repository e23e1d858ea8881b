/*
 * Adds three random elements to the base's shot: a scattered aim point, a path index for the
 * record and a tube column for the animator. Activate reads the emitter count that the path draw
 * depends on.
 */
#include "weapons/armories/ArmoryRocketgrad.h"

#include "core/tools/PoolManager.h"
#include "engine/Animator.h"
#include "engine/Random.h"
#include "engine/Transform.h"
#include "network/records/ArmoryObjectData.h"

#include <algorithm>
#include <cmath>

void ArmoryRocketgrad::Activate(IPlayerArmoryProvider& player, const ArmoryData& row, int cell) {
    Armory::Activate(player, row, cell);
    EmittersCount = static_cast<std::int32_t>(GetStat(CharacteristicType::ARMORY_EmittersCount));
}

void ArmoryRocketgrad::AnimateShot() {
    Armory::AnimateShot();
    if (engine::Animator* shown = animator.Get()) {
        shown->SetInteger(ShiftHash(), engine::Random::Range(0, 3));
    }
}

int ArmoryRocketgrad::Shift() const {
    const engine::Animator* shown = animator.Get();
    return shown != nullptr ? shown->GetInteger(ShiftHash()) : 0;
}

// The name is hashed once, on the first call, and the stored value serves the setter and the
// getter alike.
std::uint32_t ArmoryRocketgrad::ShiftHash() {
    static const std::uint32_t hash = engine::Animator::StringToHash("Shift");
    return hash;
}

// With Range 10 and ScatterRadius 2, the target lies at most 2 from the point 10 ahead of the
// bullet start.
engine::Vector2 ArmoryRocketgrad::GetDirection() {
    const engine::Vector2 facing = GetTransform().Up().XY().Normalized();
    const engine::Vector2 aim = GetBulletStartPosition(false) + facing * GetStat(CharacteristicType::ARMORY_Range);
    const float angle = engine::Random::Range(0.0F, circleRoundAngle);
    const float radius = engine::Random::Range(0.0F, GetStat(CharacteristicType::ARMORY_ScatterRadius));
    const engine::Vector2 scattered = aim + engine::Vector2{std::cos(angle), std::sin(angle)} * radius;
    return scattered - GetTransform().Position().XY();
}

// With 5 emitters the draw gives 0 to 3; with 1 or none the floor of 1 still gives 0.
PoolObject<ArmoryObjectData>* ArmoryRocketgrad::GetArmoryObjectData() {
    PoolObject<ArmoryObjectData>* shot = Armory::GetArmoryObjectData();
    // The last emitter takes no path: 0 to EmittersCount - 2.
    shot->Original.SetAdvancedObjectSettings(engine::Random::Range(0, std::max(1, EmittersCount - 1)));
    return shot;
}
