/*
 * Judges and limits values received from peers. The checks that return a verdict (Contains,
 * TransformIsSane, ClockIsSane) leave their input alone, while HoldPlayerStats edits the stats in
 * place and HoldDirection returns a shortened vector. Stat and shot limits are worked out from the
 * bodies and armory tables on each call, so they follow the loaded data.
 */
#include "network/RecordChecks.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/tables/ArmoryDataConfig.h"
#include "core/tables/BodiesDataConfig.h"
#include "network/records/PlayerTransformData.h"
#include "network/records/StatsData.h"
#include "protocol/client_protocol.pb.h"

namespace network {

void ArenaBounds::SetHalfSize(engine::Vector2 halfSize) {
    // Both axes must pass; otherwise neither changes and the previous extent stays.
    if (std::isfinite(halfSize.x) && std::isfinite(halfSize.y) && halfSize.x > 0.0F && halfSize.y > 0.0F) {
        halfExtent = halfSize;
    }
}

// With a half extent of 40 and the margin of 5, x = 45 is inside and 45.5 is outside.
bool ArenaBounds::Contains(engine::Vector2 point) const {
    // NaN fails both comparisons, so it is outside too.
    return std::abs(point.x) <= halfExtent.x + Margin && std::abs(point.y) <= halfExtent.y + Margin;
}

namespace RecordChecks {

namespace {

// The whole list of stats a player's state may carry: HoldPlayerStats erases stats not named here
// and limits the rest.
constexpr std::array BodyStats = {
    CharacteristicType::PLAYER_CurrentHealths,     CharacteristicType::PLAYER_CurrentArmour,
    CharacteristicType::PLAYER_MaxHealths,         CharacteristicType::PLAYER_MaxArmour,
    CharacteristicType::PLAYER_ReceivedDamageCoef, CharacteristicType::PLAYER_MovementSpeed,
};

bool IsBodyStat(CharacteristicType stat) {
    return std::find(BodyStats.begin(), BodyStats.end(), stat) != BodyStats.end();
}

// The largest magnitude of the stat over the bodies table's rows.
float LargestBodyValue(CharacteristicType stat) {
    // Stays 0 when the table is missing or no row has a finite value; HoldPlayerStats then holds
    // the stat to 0.
    float largest = 0.0F;
    if (const auto& table = BodiesDataConfig::GetData()) {
        for (const auto& [type, row] : *table) {
            if (row == nullptr) {
                continue;
            }
            if (const float* value = row->stats.Find(stat); value != nullptr && std::isfinite(*value)) {
                largest = std::max(largest, std::abs(*value));
            }
        }
    }
    return largest;
}

// NaN needs its own test because std::clamp would hand it back unchanged.
float Clamp(float value, float low, float high) {
    // A NaN takes the low end: it has no place in a stat.
    return std::isnan(value) ? low : std::clamp(value, low, high);
}

} // namespace

bool TransformIsSane(const PlayerTransformData& transform, const ArenaBounds& bounds) {
    return bounds.Contains(transform.Position()) && std::isfinite(transform.BodyRotation()) &&
           std::isfinite(transform.WeaponRotation());
}

bool HoldPlayerStats(StatsData& stats) {
    bool changed = false;
    // Stats no body has (weapon and ability keys) have no place in a player's state.
    std::array<CharacteristicType, 32> foreign{};
    // Foreign stats are gathered first and erased afterwards, so the loop does not change the
    // container it walks.
    std::size_t foreignCount = 0;
    for (const auto& [stat, value] : stats.ActualStats()) {
        if (!IsBodyStat(stat) && foreignCount < foreign.size()) {
            foreign[foreignCount++] = stat;
        }
    }
    for (std::size_t i = 0; i < foreignCount; ++i) {
        stats.EraseStat(foreign[i]);
        changed = true;
    }
    for (const CharacteristicType stat : BodyStats) {
        const float* value = stats.ActualStats().Find(stat);
        if (value == nullptr) {
            continue;
        }
        // A largest table value of 100 gives a high of 500.
        const float high = LargestBodyValue(stat) * StatHeadroom;
        const float low = stat == CharacteristicType::PLAYER_ReceivedDamageCoef ? -high : 0.0F;
        float held = Clamp(*value, low, high);
        const CharacteristicType maximum =
            stat == CharacteristicType::PLAYER_CurrentHealths  ? CharacteristicType::PLAYER_MaxHealths
            : stat == CharacteristicType::PLAYER_CurrentArmour ? CharacteristicType::PLAYER_MaxArmour
                                                               : stat;
        if (maximum != stat) {
            // The maximum is limited here as well, so the result does not depend on which of the
            // two stats the loop reaches first. With table values of 100, a current health of 700
            // is cut to 500, then to 300 if the received maximum is 300. Without a received
            // maximum, only the table limit counts.
            if (const float* top = stats.ActualStats().Find(maximum)) {
                held = std::min(held, Clamp(*top, 0.0F, LargestBodyValue(maximum) * StatHeadroom));
            }
        }
        // Values already within limits are not rewritten, so the return value reports real changes
        // only.
        if (held != *value || std::isnan(*value)) {
            stats.ReplaceStat(stat, held);
            changed = true;
        }
    }
    return changed;
}

// Zero passes for every field.
bool ClockIsSane(const URoomBattleTime& clock) {
    return std::isfinite(clock.roundstarttime()) && clock.roundstarttime() >= 0.0 && clock.roundtime() >= 0 &&
           clock.warmingtime() >= 0 && clock.closetime() >= 0;
}

// A row with range 20 and scatter 2 gives 22, so 25 with the margin, if no row reaches further. A
// missing stat counts as 0, and an empty table leaves just the margin.
float MaxShotReach() {
    // A salvo rocket's end point is scattered around its aim; every shot starts at a muzzle.
    constexpr float muzzleMargin = 3.0F;
    float reach = 0.0F;
    if (const auto& table = ArmoryDataConfig::GetData()) {
        for (const auto& [id, row] : *table) {
            if (row == nullptr) {
                continue;
            }
            const float* range = row->ActualStats.Find(CharacteristicType::ARMORY_Range);
            const float* scatter = row->ActualStats.Find(CharacteristicType::ARMORY_ScatterRadius);
            const float total = (range != nullptr ? *range : 0.0F) + (scatter != nullptr ? *scatter : 0.0F);
            // One infinite row would otherwise lift the limit for every shot.
            if (std::isfinite(total)) {
                reach = std::max(reach, total);
            }
        }
    }
    return reach + muzzleMargin;
}

// Expects a finite direction. For (30, 40) and a reach of 25, the length is 50 and the scale 0.5,
// which gives (15, 20).
engine::Vector2 HoldDirection(engine::Vector2 direction, float reach) {
    // In doubles: a float's square can overflow where the vector itself is finite.
    const double length = std::hypot(static_cast<double>(direction.x), static_cast<double>(direction.y));
    // A zero vector returns here for any reach of 0 or more, so the division below never meets a
    // zero length.
    if (!(length > reach)) {
        return direction;
    }
    const double scale = reach / length;
    return {static_cast<float>(direction.x * scale), static_cast<float>(direction.y * scale)};
}

} // namespace RecordChecks

} // namespace network
