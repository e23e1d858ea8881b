/*
 * Decides whether tuning rows can be used, and explains a refusal in text. A row is checked from
 * its plain numbers to the order of its respawn times and then to its two weight maps, stopping at
 * the first problem. The table check applies this to each difficulty of a body and puts the
 * difficulty number in front of the reason.
 */
#include "core/tables/AiSettings.h"

#include <cmath>
#include <initializer_list>

namespace {

// Null is tested before emptiness, because the map is dereferenced from there on. A weight of zero
// is accepted; a negative one is not.
bool WeightsUsable(const std::shared_ptr<AiSettings::WeightMap>& map, const char* name, std::string& reason) {
    if (!map || map->empty()) {
        reason = std::string("empty weight map ") + name;
        return false;
    }
    for (const auto& [weight, value] : *map) {
        if (weight < 0) {
            reason = std::string("negative weight in ") + name;
            return false;
        }
        if (!std::isfinite(value)) {
            reason = std::string("non-finite number in ") + name;
            return false;
        }
    }
    return true;
}

} // namespace

bool AiSettings::IsUsable(std::string& reason) const {
    // Lists every float of the row. The two integer levels are left out, as an integer is always
    // finite. A new float field needs an entry here, or NaN and infinity in it go unnoticed.
    for (float value : {PointsForLowHealth,
                        PointsForLowSpeed,
                        PointsForStandingInAttackArea,
                        PointsForLastShot,
                        PointsForOutOfSight,
                        PointsForStandingInSmoke,
                        PointsForCriticalHpLevel,
                        PointsForCrossfire,
                        PointsForAbilityIsNotReady,
                        PointsForImmortality,
                        PointsForExplosionDanger,
                        PointsForEnemyCriticalHpLevel,
                        PointsForTargetInstantDeath,
                        TotalPointsForUseAbilityDecision,
                        SafeArea,
                        DecisionArea,
                        MinRespawnPendingTime,
                        MaxRespawnPendingTime,
                        CheckTargetIntervalTime,
                        RefreshTargetPositionIntervalTime,
                        MinimalAimSemiShootAngle,
                        StrafeRange,
                        RetreatRange}) {
        if (!std::isfinite(value)) {
            reason = "non-finite number";
            return false;
        }
    }
    // Comes after the finite check because a comparison with NaN is false and would let the row
    // through. Equal times are accepted.
    if (MinRespawnPendingTime > MaxRespawnPendingTime) {
        reason = "MinRespawnPendingTime above MaxRespawnPendingTime";
        return false;
    }
    // The second map is checked when the first one passes, so the reason names the first bad map.
    return WeightsUsable(RotationSpeeds, "RotationSpeeds", reason) &&
           WeightsUsable(AimReactionTime, "AimReactionTime", reason);
}

// One bad difficulty rejects the whole body, with a reason such as "difficulty 1: empty weight map
// RotationSpeeds". A table without difficulties passes.
bool IsStoredRowValid(const AiDifficultyTable& row, std::string& reason) {
    for (const auto& [difficulty, settings] : row) {
        if (!settings.IsUsable(reason)) {
            // NOLINTNEXTLINE(performance-inefficient-string-concatenation): once, on the way out of the loop
            reason = "difficulty " + std::to_string(difficulty) + ": " + reason;
            return false;
        }
    }
    return true;
}
