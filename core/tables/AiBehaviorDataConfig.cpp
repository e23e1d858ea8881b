/*
 * Keeps one current table of bot tuning, shared by the whole process, and answers lookups by body
 * and then difficulty. The table starts as the built-in one, made from a compact list of per-body
 * numbers plus values common to every body. SetData swaps in another table and ResetForTests
 * restores a new built-in one. Lookups read whichever table is current at that moment, and the row
 * they return is a separate object that still shares its weight maps.
 */
#include "core/tables/AiBehaviorDataConfig.h"

#include "core/Exceptions.h"
#include "engine/Log.h"

#include <string>

namespace {

std::shared_ptr<AiBehaviorDataConfig::Table>& Current() {
    // Built on first use, which avoids depending on the initialization order of globals. The
    // reference returned is to the pointer itself, so assigning through it replaces the table for
    // later callers.
    static std::shared_ptr<AiBehaviorDataConfig::Table> table = AiBehaviorDataConfig::CreateBuiltIn();
    return table;
}

// The numbers that differ between bodies. The built-in rows fill these fields by position, so
// reordering them here silently shifts values unless every row is changed as well.
struct BodyTuning {
    BodyType type;
    float standingInAttackArea;
    float lastShot;
    float outOfSight;
    float standingInSmoke;
    float criticalHpLevel;
    float crossfire;
    float abilityIsNotReady;
    float immortality;
    float explosionDanger;
    float enemyCriticalHpLevel;
    float targetInstantDeath;
    float safeArea;
};

// Combines the common values with one body's numbers. The two weight maps are created on each
// call, so the built-in bodies do not share maps with one another.
AiSettings MakeRow(const BodyTuning& t) {
    AiSettings s;
    s.CriticalHPLevel = 151;
    s.CriticalEnemyHPLevel = 0;
    s.DecisionArea = 3.0F;
    // The minimum must not exceed the maximum, or AiSettings::IsUsable rejects the row; 5 and 7
    // pass.
    s.MinRespawnPendingTime = 5.0F;
    s.MaxRespawnPendingTime = 7.0F;
    s.CheckTargetIntervalTime = 0.1F;
    s.RefreshTargetPositionIntervalTime = 0.1F;
    s.MinimalAimSemiShootAngle = 5.0F;
    s.StrafeRange = 2.0F;
    s.RetreatRange = 10.0F;
    s.TotalPointsForUseAbilityDecision = 3.0F;
    s.PointsForLowHealth = 1.0F;
    s.PointsForLowSpeed = 1.0F;
    s.RotationSpeeds =
        std::make_shared<AiSettings::WeightMap>(AiSettings::WeightMap{{10, 3.0F}, {20, 2.9F}, {30, 2.8F}, {40, 2.7F}});
    s.AimReactionTime =
        std::make_shared<AiSettings::WeightMap>(AiSettings::WeightMap{{10, 0.6F}, {20, 0.7F}, {30, 0.8F}, {40, 0.9F}});
    s.PointsForStandingInAttackArea = t.standingInAttackArea;
    s.PointsForLastShot = t.lastShot;
    s.PointsForOutOfSight = t.outOfSight;
    s.PointsForStandingInSmoke = t.standingInSmoke;
    s.PointsForCriticalHpLevel = t.criticalHpLevel;
    s.PointsForCrossfire = t.crossfire;
    s.PointsForAbilityIsNotReady = t.abilityIsNotReady;
    s.PointsForImmortality = t.immortality;
    s.PointsForExplosionDanger = t.explosionDanger;
    s.PointsForEnemyCriticalHpLevel = t.enemyCriticalHpLevel;
    s.PointsForTargetInstantDeath = t.targetInstantDeath;
    s.SafeArea = t.safeArea;
    return s;
}

} // namespace

// The reference follows later replacements. Copy the shared pointer to keep hold of one particular
// table.
const std::shared_ptr<AiBehaviorDataConfig::Table>& AiBehaviorDataConfig::GetData() { return Current(); }

void AiBehaviorDataConfig::SetData(std::shared_ptr<Table> table) {
    if (!table) {
        engine::Log::Warning("AiBehaviorDataConfig: no table given; the current table is kept");
        return;
    }
    Current() = std::move(table);
}

AiSettings AiBehaviorDataConfig::GetSettings(BodyType type, AiDifficultType difficult) {
    // Body and difficulty are looked up separately so that the exception tells which one is
    // missing. With the built-in table, Training at Hard finds the body but no row, and the second
    // exception is thrown.
    const AiDifficultyTable* body = Current()->Find(static_cast<int>(type));
    if (body == nullptr) {
        throw KeyNotFoundException("No bot tuning for body " + std::to_string(static_cast<int>(type)));
    }
    const AiSettings* row = body->Find(static_cast<int>(difficult));
    if (row == nullptr) {
        throw KeyNotFoundException("No bot tuning for body " + std::to_string(static_cast<int>(type)) +
                                   " at difficulty " + std::to_string(static_cast<int>(difficult)));
    }
    // The fields are copied, so changing them leaves the table alone, but writing into a weight
    // map of the copy also changes the table's row.
    return AiSettings(*row);
}

std::shared_ptr<AiBehaviorDataConfig::Table> AiBehaviorDataConfig::CreateBuiltIn() {
    using B = BodyType;
    // Inserted in the order Training, Turbo, Armored, Stalker, Infected, Terminator, Reaper.
    const BodyTuning rows[] = {
        {B::Training, 1, 2, 1, 1, 1, 1, 1, 1, 2, 0, 0, 2}, {B::Turbo, 2, 3, 0, 2, 4, 3, 1, 0, 0, 2, 0, 2},
        {B::Armored, 2, 3, 0, 2, 3, 3, 1, 5, 2, 0, 0, 2},  {B::Stalker, 2, 3, 0, 2, 3, 6, 3, 5, 2, 0, 0, 2},
        {B::Infected, 2, 3, 0, 0, 3, 3, 1, 0, 0, 0, 0, 2}, {B::Terminator, 2, 3, 0, 2, 1, 1, 1, 1, 2, 0, 0, 2},
        {B::Reaper, 2, 3, 1, 2, 3, 3, 1, 0, 0, 0, 2, 7},
    };
    auto table = std::make_shared<Table>();
    // The numbers follow the field order of BodyTuning: the Reaper row ends in 2, 7, which gives
    // targetInstantDeath 2 and safeArea 7.
    for (const BodyTuning& t : rows) {
        AiDifficultyTable difficulties;
        difficulties.Set(static_cast<int>(AiDifficultType::Easy), MakeRow(t));
        table->Set(static_cast<int>(t.type), std::move(difficulties));
    }
    return table;
}

void AiBehaviorDataConfig::ResetForTests() { Current() = CreateBuiltIn(); }
