/*
 * Defines the keys under which stat values are held, the names those keys take in stored JSON, and
 * the ordered map from key to float. The JSON code searches the name table in both directions: by
 * value when it writes a key, by text when it reads one back. StatsAreFinite lets a caller test a
 * filled map as a whole.
 */
#pragma once

#include "core/tools/JsonEnum.h"
#include "core/tools/OrderedMap.h"

#include <cmath>

// The stat keys shared by players, weapons and abilities.
enum class CharacteristicType {
    // The numbers run from 0 to 23 without a gap, which the count below relies on. A new key takes
    // 24 and raises the count to 25.
    PLAYER_CurrentHealths = 0,
    PLAYER_CurrentArmour = 1,
    PLAYER_MaxHealths = 2,
    PLAYER_MaxArmour = 3,
    PLAYER_ReceivedDamageCoef = 4,
    PLAYER_MovementSpeed = 5,
    ARMORY_Range = 6,
    ARMORY_FlyTime = 7,
    ARMORY_Power = 8,
    ARMORY_AdditionalPower = 9,
    ARMORY_AdditionalTime = 10,
    ARMORY_RepeatTime = 11,
    ARMORY_AdditionalRepeatTime = 12,
    ARMORY_MagicPower = 13,
    ARMORY_MagicTime = 14,
    ARMORY_ReloadTime = 15,
    ARMORY_DamageSplashRadius = 16,
    ARMORY_ScatterRadius = 17,
    ARMORY_EmittersCount = 18,
    ARMORY_TimeAccelerationByMoveCoef = 19,
    ARMORY_TimeAccelerationByDamageCoef = 20,
    ABILITY_Power = 21,
    ABILITY_Time = 22,
    ABILITY_Cooldown = 23,
};

// The number of keys: every value lies in [0, CharacteristicTypeCount).
inline constexpr int CharacteristicTypeCount = 24;

// This specialization makes the enum a NamedEnum for the JSON code, so a stat map holding 2 is
// stored as {"ARMORY_Power":2.0}.
template <>
struct JsonEnum<CharacteristicType> {
    // The size is a literal of its own, so it has to grow together with CharacteristicTypeCount. A
    // key without a row would be written as its number, and that digit text would then fail as an
    // unknown name when the map is read.
    static constexpr std::array<JsonEnumName<CharacteristicType>, 24> Names{{
        {CharacteristicType::PLAYER_CurrentHealths, "PLAYER_CurrentHealths"},
        {CharacteristicType::PLAYER_CurrentArmour, "PLAYER_CurrentArmour"},
        {CharacteristicType::PLAYER_MaxHealths, "PLAYER_MaxHealths"},
        {CharacteristicType::PLAYER_MaxArmour, "PLAYER_MaxArmour"},
        {CharacteristicType::PLAYER_ReceivedDamageCoef, "PLAYER_ReceivedDamageCoef"},
        {CharacteristicType::PLAYER_MovementSpeed, "PLAYER_MovementSpeed"},
        {CharacteristicType::ARMORY_Range, "ARMORY_Range"},
        {CharacteristicType::ARMORY_FlyTime, "ARMORY_FlyTime"},
        {CharacteristicType::ARMORY_Power, "ARMORY_Power"},
        {CharacteristicType::ARMORY_AdditionalPower, "ARMORY_AdditionalPower"},
        {CharacteristicType::ARMORY_AdditionalTime, "ARMORY_AdditionalTime"},
        {CharacteristicType::ARMORY_RepeatTime, "ARMORY_RepeatTime"},
        {CharacteristicType::ARMORY_AdditionalRepeatTime, "ARMORY_AdditionalRepeatTime"},
        {CharacteristicType::ARMORY_MagicPower, "ARMORY_MagicPower"},
        {CharacteristicType::ARMORY_MagicTime, "ARMORY_MagicTime"},
        {CharacteristicType::ARMORY_ReloadTime, "ARMORY_ReloadTime"},
        {CharacteristicType::ARMORY_DamageSplashRadius, "ARMORY_DamageSplashRadius"},
        {CharacteristicType::ARMORY_ScatterRadius, "ARMORY_ScatterRadius"},
        {CharacteristicType::ARMORY_EmittersCount, "ARMORY_EmittersCount"},
        {CharacteristicType::ARMORY_TimeAccelerationByMoveCoef, "ARMORY_TimeAccelerationByMoveCoef"},
        {CharacteristicType::ARMORY_TimeAccelerationByDamageCoef, "ARMORY_TimeAccelerationByDamageCoef"},
        {CharacteristicType::ABILITY_Power, "ABILITY_Power"},
        {CharacteristicType::ABILITY_Time, "ABILITY_Time"},
        {CharacteristicType::ABILITY_Cooldown, "ABILITY_Cooldown"},
    }};
};

// Stat values by key, in insertion order.
using StatsMap = OrderedMap<CharacteristicType, float>;

// True when every value of the map is a finite number.
inline bool StatsAreFinite(const StatsMap& stats) {
    for (const auto& entry : stats) {
        // NaN and both infinities fail here, and the first one ends the search.
        if (!std::isfinite(entry.second)) {
            return false;
        }
    }
    // An empty map also gets here and counts as finite.
    return true;
}
