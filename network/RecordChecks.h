#pragma once

#include <cstdint>

#include "engine/Math.h"

class PlayerTransformData;
class StatsData;
class URoomBattleTime;

namespace network {

// Where a received position may lie: the arena's floor plus a margin. Before the map is known a
// wide default stands in, so that values no map can hold are refused from the first frame.
class ArenaBounds {
public:
    // Bugs stay on the floor (it is walled); the margin covers a bug leaning on a wall and a shot
    // that starts at its muzzle.
    static constexpr float Margin = 5.0F;
    static constexpr float DefaultHalfExtent = 500.0F;

    // Half the floor's size; a size that is not positive and finite keeps the default.
    void SetHalfSize(engine::Vector2 halfSize);
    engine::Vector2 HalfExtent() const { return halfExtent; }
    // Finite and inside the floor plus the margin.
    bool Contains(engine::Vector2 point) const;

private:
    engine::Vector2 halfExtent{DefaultHalfExtent, DefaultHalfExtent};
};

// Checks of what peers send, shared by the room link and the battle.
namespace RecordChecks {

// Modifiers (upgrades, abilities, speed zones) scale a body stat by less than this.
inline constexpr float StatHeadroom = 5.0F;

// A position inside the bounds and finite rotations.
bool TransformIsSane(const PlayerTransformData& transform, const ArenaBounds& bounds);
// A received player's stats held to what the bodies table allows: only the stats a body has, each
// within [0, the largest body value × StatHeadroom] (the damage coefficient may also go as far
// below 0), current health and armour at most their maximums. True when anything was changed.
bool HoldPlayerStats(StatsData& stats);
// A round clock whose elapsed time is finite and not negative and whose lengths are not negative.
bool ClockIsSane(const URoomBattleTime& clock);
// The longest shot vector (start to end point) the armory table allows, with a margin.
float MaxShotReach();
// The direction held to `reach`: a longer one keeps its heading at that length.
engine::Vector2 HoldDirection(engine::Vector2 direction, float reach);

} // namespace RecordChecks

} // namespace network
