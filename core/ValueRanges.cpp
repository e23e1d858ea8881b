/*
 * Checks numbers read from the data files against one constant table, so that a value out of range
 * is replaced and logged. Apply looks up the key with Find, leaves a fitting value alone, and
 * otherwise clamps it or puts the caller's fallback in its place, as the row's rule says. The
 * typed overload in the header widens to double, calls this Apply and casts back only when the
 * value was changed. Nothing here keeps state between calls, so they need no particular order.
 */
#include "core/ValueRanges.h"

#include "engine/Log.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace {

// For quantities, where the nearest bound is still close to what the file asked for: a
// ScoreBoardMaxPlayers of 50 becomes 20.
constexpr RangeRule C = RangeRule::Clamp;
// For values where the nearest bound would be a different answer, not a close one, such as ids,
// enum numbers and key codes. An ArmoryObjectId of 99 clamped to 13 would select an unrelated
// object, so the reader's earlier value stays instead.
constexpr RangeRule D = RangeRule::Default;
// 2^31 - 1, the largest 32-bit int. A double holds every integer up to it exactly, so version
// stamps lose nothing when they are checked as doubles.
constexpr double IntMax = 2147483647.0;
// SDL key codes: characters, and the scancode-based keys with bit 30 set.
constexpr double KeyCodeMax = 1073742106.0;

// Bounds are far outside what the game is tuned with and far inside what breaks it: the physics
// library's assertions, int overflow, boards of millions of rows, frames that never end.
constexpr std::array Table{
    // "GameData.json" / "GameData.dat": settings.
    ValueRange{"ConfigurationVersion", 0, IntMax, D},
    ValueRange{"ScoreBoardMaxPlayers", 1, 20, C},
    ValueRange{"LogsBoardMaxMessages", 1, 20, C},
    ValueRange{"MinimalNicknameLength", 1, 23, C},
    ValueRange{"MaximalNicknameLength", 1, 64, C},
    ValueRange{"DefaultRoundTimeSeconds", 1, 86400, C},
    ValueRange{"DefaultWarmingTimeSeconds", 0, 3600, C},
    ValueRange{"DefaultCloseRoomTimeSeconds", 0, 3600, C},
    ValueRange{"DefaultRoomConnectionLimit", 1, 64, C},
    // Both records' stamps.
    ValueRange{"Version", 0, IntMax, D},
    ValueRange{"SinceVersion", 0, IntMax, D},

    // The armory table.
    ValueRange{"ArmoryData.Key", 0, 1000, D},
    ValueRange{"ArmoryData.ArmoryFireType", 0, 1, D},
    ValueRange{"ArmoryData.ParentArmoryId", -1, 1000, D},
    ValueRange{"ArmoryData.OrderNumber", 0, 100, C},
    ValueRange{"ArmoryData.ArmoryObjectId", 0, 13, D},
    ValueRange{"ArmoryData.RotationSpeed", 0, 100, C},
    ValueRange{"ArmoryData.ActualStats", -1e6, 1e6, C},
    ValueRange{"ArmoryData.ActualStats.ARMORY_Range", 0.1, 100, C},
    ValueRange{"ArmoryData.ActualStats.ARMORY_FlyTime", 0.01, 60, C},
    ValueRange{"ArmoryData.ActualStats.ARMORY_Power", 0, 100000, C},
    ValueRange{"ArmoryData.ActualStats.ARMORY_AdditionalPower", 0, 100000, C},
    ValueRange{"ArmoryData.ActualStats.ARMORY_AdditionalTime", 0, 600, C},
    ValueRange{"ArmoryData.ActualStats.ARMORY_RepeatTime", 0.05, 60, C},
    ValueRange{"ArmoryData.ActualStats.ARMORY_AdditionalRepeatTime", 0.05, 60, C},
    ValueRange{"ArmoryData.ActualStats.ARMORY_MagicPower", -1, 10, C},
    ValueRange{"ArmoryData.ActualStats.ARMORY_MagicTime", 0, 600, C},
    ValueRange{"ArmoryData.ActualStats.ARMORY_ReloadTime", 0.05, 3600, C},
    ValueRange{"ArmoryData.ActualStats.ARMORY_DamageSplashRadius", 0.1, 50, C},
    ValueRange{"ArmoryData.ActualStats.ARMORY_ScatterRadius", 0, 50, C},
    ValueRange{"ArmoryData.ActualStats.ARMORY_EmittersCount", 1, 64, C},
    ValueRange{"ArmoryData.ActualStats.ARMORY_TimeAccelerationByMoveCoef", 0, 10, C},
    ValueRange{"ArmoryData.ActualStats.ARMORY_TimeAccelerationByDamageCoef", 0, 100, C},

    // The bodies table.
    ValueRange{"BodiesData.Key", 0, 1000, D},
    ValueRange{"BodiesData.viewHealth", 0, 1, C},
    ValueRange{"BodiesData.viewPower", 0, 1, C},
    ValueRange{"BodiesData.viewSpeed", 0, 1, C},
    ValueRange{"BodiesData.skinId", 0, 6, D},
    ValueRange{"BodiesData.ArmoriesId", 0, 1000, D},
    ValueRange{"BodiesData.RewardPerDamageCoef", 0, 1000, C},
    ValueRange{"BodiesData.HealthRestDelay", 0, 3600, C},
    ValueRange{"BodiesData.HealthRestSpeed", 0.01, 3600, C},
    ValueRange{"BodiesData.HealthPerRest", 0, 100000, C},
    ValueRange{"BodiesData.stats", 0, 100000, C},
    ValueRange{"BodiesData.stats.PLAYER_CurrentHealths", 1, 100000, C},
    ValueRange{"BodiesData.stats.PLAYER_MaxHealths", 1, 100000, C},
    ValueRange{"BodiesData.stats.PLAYER_ReceivedDamageCoef", 0, 100, C},
    ValueRange{"BodiesData.stats.PLAYER_MovementSpeed", 0.1, 50, C},

    // The modifiers table: fractions added to a stat.
    ValueRange{"ModifiersData.Key", 0, 1000, D},
    ValueRange{"ModifiersData.modifierName", 0, 18, D},
    ValueRange{"ModifiersData.endTime", -1, 86400, C},
    ValueRange{"ModifiersData.modifiers", -0.9, 10, C},

    // The evolution tree.
    ValueRange{"EvolutionData.Key", 0, 1000, D},
    ValueRange{"EvolutionData.targetPoints", 0, 1000000, C},
    ValueRange{"EvolutionData.availableUpgrades.Id", 0, 1000, D},
    ValueRange{"EvolutionData.availableUpgrades.Type", 0, 3, D},
    ValueRange{"EvolutionData.availableUpgrades.RequireId", -1, 1000, D},
    ValueRange{"EvolutionData.availableUpgrades.RequireType", 0, 3, D},

    // The maps table.
    ValueRange{"MapsData.Key", 0, 1000, D},

    // The bots' tuning.
    ValueRange{"AiData.Key", 0, 1000, D},
    ValueRange{"AiData.PointsForLowHealth", -1000, 1000, C},
    ValueRange{"AiData.PointsForLowSpeed", -1000, 1000, C},
    ValueRange{"AiData.PointsForStandingInAttackArea", -1000, 1000, C},
    ValueRange{"AiData.PointsForLastShot", -1000, 1000, C},
    ValueRange{"AiData.PointsForOutOfSight", -1000, 1000, C},
    ValueRange{"AiData.PointsForStandingInSmoke", -1000, 1000, C},
    ValueRange{"AiData.PointsForCriticalHpLevel", -1000, 1000, C},
    ValueRange{"AiData.PointsForCrossfire", -1000, 1000, C},
    ValueRange{"AiData.PointsForAbilityIsNotReady", -1000, 1000, C},
    ValueRange{"AiData.PointsForImmortality", -1000, 1000, C},
    ValueRange{"AiData.PointsForExplosionDanger", -1000, 1000, C},
    ValueRange{"AiData.PointsForEnemyCriticalHpLevel", -1000, 1000, C},
    ValueRange{"AiData.PointsForTargetInstantDeath", -1000, 1000, C},
    ValueRange{"AiData.TotalPointsForUseAbilityDecision", -1000, 1000, C},
    ValueRange{"AiData.CriticalHPLevel", 0, 100000, C},
    ValueRange{"AiData.CriticalEnemyHPLevel", 0, 100000, C},
    ValueRange{"AiData.SafeArea", 0, 100, C},
    ValueRange{"AiData.DecisionArea", 0, 100, C},
    ValueRange{"AiData.MinRespawnPendingTime", 0, 600, C},
    ValueRange{"AiData.MaxRespawnPendingTime", 0, 600, C},
    ValueRange{"AiData.CheckTargetIntervalTime", 0.05, 60, C},
    ValueRange{"AiData.RefreshTargetPositionIntervalTime", 0.05, 60, C},
    ValueRange{"AiData.MinimalAimSemiShootAngle", 0, 180, C},
    ValueRange{"AiData.StrafeRange", 0, 100, C},
    ValueRange{"AiData.RetreatRange", 0, 100, C},
    ValueRange{"AiData.RotationSpeeds.Key", 0, 1000000, D},
    ValueRange{"AiData.RotationSpeeds", 0, 1000, C},
    ValueRange{"AiData.AimReactionTime.Key", 0, 1000000, D},
    ValueRange{"AiData.AimReactionTime", 0, 60, C},

    // "UserData.dat".
    ValueRange{"Language", -1, 3, D},
    ValueRange{"PlayerControlsType", 0, 3, D},
    ValueRange{"AvailableBodiesRaw", 0, 1000, D},
    ValueRange{"MobileSettings.AbilityButtonPosition.X", -4000, 4000, C},
    ValueRange{"MobileSettings.AbilityButtonPosition.Y", -4000, 4000, C},
    ValueRange{"MobileSettings.FireJoystickSize", 100, 1000, C},
    ValueRange{"MobileSettings.MoveJoystickSize", 100, 1000, C},
    ValueRange{"MobileSettings.CameraTideDistance", 0, 20, C},
    ValueRange{"KeyboardAndMouseSettings.HeadRotationSpeed", 0.01, 100, C},
    ValueRange{"KeyboardAndMouseSettings.KeyUp", 1, KeyCodeMax, D},
    ValueRange{"KeyboardAndMouseSettings.KeyDown", 1, KeyCodeMax, D},
    ValueRange{"KeyboardAndMouseSettings.KeyLeft", 1, KeyCodeMax, D},
    ValueRange{"KeyboardAndMouseSettings.KeyRight", 1, KeyCodeMax, D},
    ValueRange{"KeyboardAndMouseSettings.Fire1", 0, 2, D},
    ValueRange{"KeyboardAndMouseSettings.Fire2", 0, 2, D},
    ValueRange{"KeyboardAndMouseSettings.CameraTideDistance", 0, 20, C},

    // The map files (assets/maps/<name>.json): positions in map units from the centre.
    ValueRange{"Map.size", 8, 200, C},
    ValueRange{"Map.magnetInset", 0, 50, C},
    ValueRange{"Map.obstacles.position", -200, 200, C},
    ValueRange{"Map.obstacles.radius", 0.05, 20, C},
    ValueRange{"Map.obstacles.points", -20, 20, C},
    ValueRange{"Map.speedZones.position", -200, 200, C},
    ValueRange{"Map.speedZones.size", 0.1, 40, C},
    ValueRange{"Map.speedZones.rotation", -360, 360, D},
    ValueRange{"Map.spawnPoints", -200, 200, C},
    ValueRange{"Map.NavigationPoints.Position", -200, 200, C},

    // "ads_standin.json".
    ValueRange{"AdsStandIn.loadDelaySeconds", 0, 600, D},
    ValueRange{"AdsStandIn.autoCloseSeconds", -1, 3600, D},
    ValueRange{"AdsStandIn.rewardAmount", 0, 1000000, D},
};

// Formats a number for the log as the shortest text that reads back to the same double, whatever
// the locale. Shortest can mean an exponent: 20 gives "20", but 100000 gives "1e+05". A float
// widened by the caller shows its real value, so 0.1F appears as 0.10000000149011612.
std::string Number(double value) {
    if (!std::isfinite(value)) {
        // NaN is asked for first, as it fails the sign comparison and would otherwise be reported
        // as "-inf".
        return std::isnan(value) ? "NaN" : (value > 0 ? "inf" : "-inf");
    }
    // The longest shortest form of a double, such as -1.7976931348623157e+308, takes 24
    // characters, so the conversion cannot run out of room.
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars writes no terminating null; the end pointer gives the length.
    return std::string(buffer, result.ptr);
}

} // namespace

// Matches the whole key, case included, by walking the table, and the first row with the key wins.
// The result points into the constant table, so it stays valid for the whole run and must not be
// freed.
const ValueRange* ValueRanges::Find(std::string_view key) {
    for (const ValueRange& range : Table) {
        if (range.key == key) {
            return &range;
        }
    }
    // A stat that its map's table does not list: the map's own range.
    const std::size_t dot = key.rfind('.');
    if (dot != std::string_view::npos) {
        const std::string_view parent = key.substr(0, dot);
        // Only these three kinds of map have a fallback; any other unlisted key ends with null.
        // "BodiesData.stats.PLAYER_MaxArmour" has no row, so "BodiesData.stats" is looked up and
        // gives 0 to 100000. The recursion ends because the key gets shorter with each call. A new
        // stats map under another name needs its suffix added here.
        if (parent.ends_with(".stats") || parent.ends_with(".ActualStats") || parent.ends_with(".modifiers")) {
            return Find(parent);
        }
    }
    return nullptr;
}

// A view of the constant table, not a copy; it stays valid for the whole run.
std::span<const ValueRange> ValueRanges::All() { return Table; }

// Changes the value in place. An ARMORY_RepeatTime of 0 becomes 0.05, because its row clamps; a
// Language of 9 becomes the fallback, because its row keeps the default.
bool ValueRanges::Apply(std::string_view key, double& value, double fallback, std::string_view file) {
    const ValueRange* range = Find(key);
    const bool finite = std::isfinite(value);
    // Both bounds are allowed values. A finite value without a range also returns here, so past
    // this point a finite value implies a non-null range, which the rule test below relies on. NaN
    // and the infinities go on even for a key without a range.
    if (finite && (range == nullptr || (value >= range->min && value <= range->max))) {
        return true;
    }
    // Kept for the log line, since the value itself is overwritten below.
    const double read = value;
    std::string outcome;
    // A non-finite number takes the fallback even under the Clamp rule: std::clamp would hand NaN
    // back unchanged, and an infinity says nothing about which bound was meant.
    if (finite && range->rule == RangeRule::Clamp) {
        value = std::clamp(value, range->min, range->max);
        outcome = "clamped to " + Number(value);
    } else {
        // The fallback is stored as given, without a check against the range, so the caller must
        // pass one that fits.
        value = fallback;
        outcome = "the default " + Number(fallback) + " is kept";
    }
    // A key without a range gets this far only with a non-finite value, so the second text is
    // right for it.
    std::string bounds =
        range != nullptr ? " is outside [" + Number(range->min) + ", " + Number(range->max) + "]" : " is not a number";
    const std::string where = file.empty() ? std::string() : " in " + std::string(file);
    engine::Log::Warning("Value " + Number(read) + " of \"" + std::string(key) + "\"" + where + bounds + "; " +
                         outcome);
    // The typed overload writes its variable back only on false, so each path that changes the
    // value must end here.
    return false;
}
