/*
 * Describes how a bot weighs its decisions, as plain numbers plus two shared weight maps, and
 * groups such rows by difficulty for each body. Rows are filled by code or through the JsonMembers
 * visitor, then IsUsable tells whether the values hold together. IsStoredRowValid extends that
 * check to all difficulties of a body, so a stored entry can be refused before it replaces
 * anything.
 */
#pragma once

#include "core/tools/OrderedMap.h"

#include <memory>
#include <string>

// Tuning of one bot body at one difficulty. A copy shares the two weight maps with its source.
class AiSettings {
public:
    using WeightMap = OrderedMap<int, float>;

    // Numbers start at zero, which is finite, so a field nobody has filled passes IsUsable and
    // simply carries no points.
    float PointsForLowHealth = 0.0F;
    float PointsForLowSpeed = 0.0F;
    float PointsForStandingInAttackArea = 0.0F;
    float PointsForLastShot = 0.0F;
    float PointsForOutOfSight = 0.0F;
    float PointsForStandingInSmoke = 0.0F;
    float PointsForCriticalHpLevel = 0.0F;
    float PointsForCrossfire = 0.0F;
    float PointsForAbilityIsNotReady = 0.0F;
    float PointsForImmortality = 0.0F;
    float PointsForExplosionDanger = 0.0F;
    float PointsForEnemyCriticalHpLevel = 0.0F;
    float PointsForTargetInstantDeath = 0.0F;
    // Set to 3 in the built-in rows, where low health and low speed carry 1 point each.
    float TotalPointsForUseAbilityDecision = 0.0F;
    // The two levels are integers and IsUsable does not look at them, so any value is accepted.
    int CriticalHPLevel = 0;
    int CriticalEnemyHPLevel = 0;
    float SafeArea = 0.0F;
    float DecisionArea = 0.0F;
    // Must not be above MaxRespawnPendingTime; equal values are allowed. Change both together when
    // moving the range.
    float MinRespawnPendingTime = 0.0F;
    float MaxRespawnPendingTime = 0.0F;
    float CheckTargetIntervalTime = 0.0F;
    float RefreshTargetPositionIntervalTime = 0.0F;
    float MinimalAimSemiShootAngle = 0.0F;
    float StrafeRange = 0.0F;
    float RetreatRange = 0.0F;
    // Weighted choices: weight to value.
    std::shared_ptr<WeightMap> RotationSpeeds = std::make_shared<WeightMap>();
    // Both maps start allocated but empty, so a default row can be filled without a null check,
    // yet IsUsable refuses it until each map has an entry. To alter the map of one copy alone,
    // assign a new map instead of writing into the shared one.
    std::shared_ptr<WeightMap> AimReactionTime = std::make_shared<WeightMap>();

    AiSettings() = default;
    // Copies every field; the weight maps are shared with the source.
    AiSettings(const AiSettings& other) = default;
    // Assignment gives up this row's hold on its old maps and joins those of the other row.
    AiSettings& operator=(const AiSettings& other) = default;

    // Whether the row can be used at run time; `reason` says why not.
    bool IsUsable(std::string& reason) const;

    // Works on const and mutable rows alike, since Self takes the constness of its argument. The
    // strings are the names a visitor sees, separate from the C++ names, so renaming a field need
    // not change them.
    template <class Self, class Visitor>
    static void JsonMembers(Self& self, Visitor& v) {
        v("PointsForLowHealth", self.PointsForLowHealth);
        v("PointsForLowSpeed", self.PointsForLowSpeed);
        v("PointsForStandingInAttackArea", self.PointsForStandingInAttackArea);
        v("PointsForLastShot", self.PointsForLastShot);
        v("PointsForOutOfSight", self.PointsForOutOfSight);
        v("PointsForStandingInSmoke", self.PointsForStandingInSmoke);
        v("PointsForCriticalHpLevel", self.PointsForCriticalHpLevel);
        v("PointsForCrossfire", self.PointsForCrossfire);
        v("PointsForAbilityIsNotReady", self.PointsForAbilityIsNotReady);
        v("PointsForImmortality", self.PointsForImmortality);
        v("PointsForExplosionDanger", self.PointsForExplosionDanger);
        v("PointsForEnemyCriticalHpLevel", self.PointsForEnemyCriticalHpLevel);
        v("PointsForTargetInstantDeath", self.PointsForTargetInstantDeath);
        v("TotalPointsForUseAbilityDecision", self.TotalPointsForUseAbilityDecision);
        v("CriticalHPLevel", self.CriticalHPLevel);
        v("CriticalEnemyHPLevel", self.CriticalEnemyHPLevel);
        v("SafeArea", self.SafeArea);
        v("DecisionArea", self.DecisionArea);
        v("MinRespawnPendingTime", self.MinRespawnPendingTime);
        v("MaxRespawnPendingTime", self.MaxRespawnPendingTime);
        v("CheckTargetIntervalTime", self.CheckTargetIntervalTime);
        v("RefreshTargetPositionIntervalTime", self.RefreshTargetPositionIntervalTime);
        v("MinimalAimSemiShootAngle", self.MinimalAimSemiShootAngle);
        v("StrafeRange", self.StrafeRange);
        v("RetreatRange", self.RetreatRange);
        // The visitor receives the shared pointer itself and not the map, so it can also replace
        // the map or leave it null; IsUsable checks for null for that reason.
        v("RotationSpeeds", self.RotationSpeeds);
        v("AimReactionTime", self.AimReactionTime);
    }
};

// Difficulty to tuning row, for one body.
using AiDifficultyTable = OrderedMap<int, AiSettings>;

// A stored body entry is taken whole or not at all.
bool IsStoredRowValid(const AiDifficultyTable& row, std::string& reason);
